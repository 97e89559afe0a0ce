/*
 * Opens dialogs over a parent window and checks their texts, the ways they close, where the focus
 * goes afterwards, and where they stand as their content grows. Closing destroys a dialog,
 * possibly only once events have run, so tests hold it in a QPointer and wait for that to become
 * null. Position tests change the height of the content and run the queued events before reading
 * the geometry, because the layout follows later. Screen sizes are replaced by fixed areas where
 * exact numbers matter.
 */
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "dialogs/dialog_frame.hpp"
#include "i18n/i18n.hpp"
#include "ui/fitting_scroll_area.hpp"
#include "ui/screen_area.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace corvel::dialogs {
namespace {

class DialogFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)testing::qt_application();
        // Made here and not as a plain member, because members are constructed before SetUp() runs
        // and a QWidget needs the application to exist.
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        window_->show();
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT too, when dialogs may still be open. Deleting the topmost
        // makes the one below it the active one, until none is left; no action runs, which matters
        // as the handlers refer to local variables of the finished test.
        while (auto* open = QApplication::activeModalWidget())
            delete open;
        // The locale belongs to the whole process, so a test that switched it would otherwise
        // change the texts seen by later ones.
        i18n::set_current_locale("en");
    }

    // A frame whose action counts its runs and answers `answer`.
    DialogFrame& open_counting(int& runs, const bool& answer, ActionVariant variant = ActionVariant::Primary)
    {
        // `runs` and `answer` are captured by reference, so both must outlive the frame. In
        // return, a test can change the answer while the dialog is open, and the next press sees
        // the new value.
        return open_dialog(*window_, DialogSpec{QStringLiteral("Delete Backup"),
                                                QStringLiteral("Are you sure you want to delete \"<b>a&b</b>\"?"),
                                                QStringLiteral("Delete"), variant, [&runs, &answer] {
                                                    ++runs;
                                                    return answer;
                                                }});
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(DialogFrames, ShowTitleTextAndTheTwoFooterButtonsAsPlainText)
{
    // Only the Cancel text follows the locale; title, question and action text are given by the
    // caller and stay as they are.
    for (const auto& [locale, cancel] : {std::pair{"en", "Cancel"}, std::pair{"zh-CN", "取消"}}) {
        i18n::set_current_locale(locale);
        int runs = 0;
        const bool answer = true;
        for (const auto variant : {ActionVariant::Primary, ActionVariant::Danger}) {
            auto& frame = open_counting(runs, answer, variant);
            EXPECT_EQ(QApplication::activeModalWidget(), &frame);
            EXPECT_EQ(frame.parentWidget(), window_.get());
            EXPECT_EQ(frame.windowModality(), Qt::WindowModal);
            const auto* title = frame.findChild<QLabel*>(QStringLiteral("dialog-title"));
            const auto* text = frame.findChild<QLabel*>(QStringLiteral("dialog-text"));
            ASSERT_TRUE(title && text);
            EXPECT_EQ(title->text(), "Delete Backup");
            EXPECT_EQ(text->text(), "Are you sure you want to delete \"<b>a&b</b>\"?");
            // The question contains markup on purpose. A QLabel left to decide for itself could
            // take it for rich text and show a bold "a&b" without the tags, so the format has to
            // be plain text.
            EXPECT_EQ(text->textFormat(), Qt::PlainText);
            EXPECT_EQ(frame.close_button().objectName(), "dialog-cancel");
            EXPECT_EQ(frame.close_button().text(), QString::fromUtf8(cancel)) << locale;
            EXPECT_EQ(frame.close_button().property("variant").toString(), "outline");
            EXPECT_EQ(frame.action_button().objectName(), "dialog-ok");
            EXPECT_EQ(frame.action_button().text(), "Delete");
            EXPECT_EQ(frame.action_button().property("variant").toString(),
                      variant == ActionVariant::Danger ? "danger" : "primary");
            // Deleted directly, so that the next round's dialog is the only one open and no event
            // has to be waited for.
            delete &frame;
        }
    }
}

TEST_F(DialogFrames, TheActionClosesOnlyWhenItsHandlerAnswersTrue)
{
    int runs = 0;
    bool answer = false;
    QPointer<DialogFrame> frame = &open_counting(runs, answer);
    QTest::mouseClick(&frame->action_button(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(frame && frame->isVisible()) << "a refusing handler keeps the dialog open";
    // The open frame sees this change through its reference, so the second press of the same
    // button closes it.
    answer = true;
    QTest::mouseClick(&frame->action_button(), Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    ASSERT_EVENTUALLY(frame.isNull());
}

TEST_F(DialogFrames, CancelAndEscapeCloseWithoutRunningTheAction)
{
    for (const bool escape : {false, true}) {
        int runs = 0;
        const bool answer = true;
        QPointer<DialogFrame> frame = &open_counting(runs, answer);
        if (escape)
            QTest::keyClick(frame.data(), Qt::Key_Escape);
        else
            QTest::mouseClick(&frame->close_button(), Qt::LeftButton);
        // Once the frame is gone no late press can reach the handler, so the count checked next is
        // final.
        ASSERT_EVENTUALLY(frame.isNull());
        EXPECT_EQ(runs, 0) << (escape ? "Esc" : "Cancel");
    }
}

// Cancel, Esc and the action alike hand the focus back to the element that held it before the dialog opened.
TEST_F(DialogFrames, ClosingGivesTheFocusBackToTheElementThatHeldIt)
{
    // Comes first in the focus chain, so a focus that merely fell to the next available control
    // would be seen on it and not on `held`.
    auto* first = new QLineEdit(window_.get());
    auto* held = new QLineEdit(window_.get());
    first->show();
    held->show();
    window_->activateWindow();
    // std::function lets lambdas of different types share one table. The first entry ignores the
    // frame it is given, because close_dialog_clicked() finds the open dialog by itself.
    const std::pair<const char*, std::function<void(DialogFrame&)>> closings[] = {
        {"Cancel", [](DialogFrame&) { close_dialog_clicked(); }},
        {"the close button", [](DialogFrame& frame) { QTest::mouseClick(&frame.close_button(), Qt::LeftButton); }},
        {"Esc", [](DialogFrame& frame) { QTest::keyClick(&frame, Qt::Key_Escape); }},
        {"the action", [](DialogFrame& frame) { (void)frame.run_action(); }},
    };
    for (const auto& [what, close] : closings) {
        held->setFocus();
        ASSERT_EVENTUALLY(QApplication::focusWidget() == held);
        int runs = 0;
        const bool answer = true;
        QPointer<DialogFrame> frame = &open_counting(runs, answer);
        // Puts the focus inside the dialog for certain, so that finding it on `held` afterwards
        // means it was given back and had not simply stayed there.
        frame->action_button().setFocus();
        close(*frame);
        ASSERT_EVENTUALLY(frame.isNull()) << what;
        EXPECT_EQ(QApplication::focusWidget(), held) << what;
    }
}

// An action that disables the element that opened the dialog (a copy running) leaves the focus on no control until
// the element can be used again, then gives it back; it never falls to the next control in the chain.
TEST_F(DialogFrames, AnElementDisabledByTheActionGetsTheFocusBackOnceEnabled)
{
    // The control the focus must not fall to: it is enabled and comes before the opener in the
    // chain.
    auto* first = new QPushButton(QStringLiteral("Settings"), window_.get());
    auto* opener = new QPushButton(QStringLiteral("Copy"), window_.get());
    first->show();
    opener->show();
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
    opener->setFocus();
    ASSERT_EVENTUALLY(QApplication::focusWidget() == opener);
    // The handler disables the opener and then answers true, so the dialog closes at a moment when
    // the element to return to cannot take the focus.
    auto& frame = open_dialog(*window_, DialogSpec{QStringLiteral("Copy Settings"), QString(), QStringLiteral("Copy"),
                                                   ActionVariant::Primary, [opener] {
                                                       opener->setEnabled(false);
                                                       return true;
                                                   }});
    QPointer<DialogFrame> guard = &frame;
    (void)frame.run_action();
    ASSERT_EVENTUALLY(guard.isNull());
    EXPECT_NE(QApplication::focusWidget(), first);
    opener->setEnabled(true);
    // Checked right after enabling, with no events run in between, so the focus has to come back
    // as part of that call.
    EXPECT_EQ(QApplication::focusWidget(), opener);
}

// A shown dialog keeps its top edge as its content grows, and grows downwards; past the screen's bottom it is moved
// up just enough, never above the screen's top.
TEST_F(DialogFrames, AGrowingDialogKeepsItsTopEdgeWithinTheScreen)
{
    // Made without a parent and handed to the dialog. The pointer is kept to change the height
    // later, which is valid as long as the frame lives.
    auto* content = new QWidget;
    content->setFixedHeight(40);
    auto& frame = open_dialog(
        *window_, DialogSpec{QStringLiteral("Paste"), QString(), QStringLiteral("OK"), ActionVariant::Primary, {}},
        content);
    testing::run_queued_events();
    const auto area = ui::screen_area(&frame);
    const int top = frame.y();
    // The later checks need room above the dialog; if it opened at the very top it could not be
    // moved up and the comparison would prove nothing.
    ASSERT_GT(top, area.top()) << "opened in the middle, with room above";
    content->setFixedHeight(120);
    testing::run_queued_events();
    EXPECT_EQ(frame.y(), top) << "a dialog that still fits keeps its top";
    // The frame's own share is its height less the content's 120, so the whole frame ends up 60
    // short of the screen. With a screen of 800 and a frame of 300 the share is 180, the content
    // becomes 560 and the frame 740: it fits, but not from its old top.
    content->setFixedHeight(area.height() - 60 - (frame.height() - 120));
    testing::run_queued_events();
    EXPECT_LE(frame.geometry().bottom(), area.bottom());
    EXPECT_GE(frame.y(), area.top());
    EXPECT_LT(frame.y(), top) << "moved up just enough to fit";
    // The dialog has to return to its first position, which it could not tell from where it stands
    // now; the push upwards must therefore not replace the remembered top.
    content->setFixedHeight(40);
    testing::run_queued_events();
    EXPECT_EQ(frame.y(), top) << "shrunk again, it is back at its top";
}

// A dialog placed while small (its content still loading) that then grows past its parent's bottom moves up just
// enough to end within its parent; one taller than its parent is centred on it; none leaves the screen's area.
TEST_F(DialogFrames, AGrowingDialogEndsWithinItsParentWhereItFits)
{
    const testing::ScopedScreenArea screen(QRect(0, 0, 1600, 1000));
    window_->setGeometry(QRect(300, 150, 700, 700));
    testing::run_queued_events();
    auto* content = new QWidget;
    content->setFixedHeight(40);
    auto& frame = open_dialog(
        *window_, DialogSpec{QStringLiteral("Share"), QString(), QStringLiteral("OK"), ActionVariant::Primary, {}},
        content);
    testing::run_queued_events();
    const auto over = window_->frameGeometry();
    // What title, footer and margins add to the content, taken while the content is 40 high.
    // Subtracting it from a wanted height sets the height of the whole frame.
    const int extra = frame.height() - 40;
    // Frames of 560 and 690 both fit the parent's 700, but not from the top of the small dialog.
    // Without window borders the parent ends at 849, so a frame 200 high opens at 400 and, grown
    // to 560, would end at 959; it has to move up to 290.
    for (const int grown : {560 - extra, 690 - extra}) {
        content->setFixedHeight(grown);
        testing::run_queued_events();
        EXPECT_TRUE(over.contains(frame.frameGeometry())) << frame.y() << " to " << frame.frameGeometry().bottom();
    }
    content->setFixedHeight(900 - extra);
    testing::run_queued_events();
    // Integer halves can put two centres one pixel apart, which the tolerance allows. Here 900
    // exceeds the parent's 700, so the frame reaches out equally above and below, about 50 to 949,
    // still within the screen's 1000.
    EXPECT_LE(std::abs(frame.frameGeometry().center().y() - over.center().y()), 1) << "taller than its parent";
    EXPECT_TRUE(ui::screen_area(&frame).contains(frame.frameGeometry()));
}

// Wherever its parent window stands, on whichever screen, a dialog opens centred on it and stays there as its content
// grows; content taller than the screen makes it as tall as the screen's area and no taller, its list scrolling and
// its footer on the screen.
TEST_F(DialogFrames, ADialogStandsOverItsParentOnAnyScreenAndStaysOnTheScreen)
{
    struct Case {
        const char* name;
        QRect area;
        QRect parent;
    };
    // `area` is the usable part of the screen in logical pixels: 720 less a bar of 40 gives 680,
    // and 1000 at 200 % is 500, less 24 gives 476. The second screen starts at x 1920, which
    // catches a position worked out as if each screen began at 0.
    const Case cases[] = {
        {"a 1280 x 720 screen with a 40 px task bar", QRect(0, 0, 1280, 680), QRect(140, 40, 1000, 600)},
        {"a window at the right of a wide screen", QRect(0, 0, 1920, 1040), QRect(880, 300, 1000, 700)},
        {"a second screen right of the first", QRect(1920, 0, 1366, 728), QRect(2200, 60, 1000, 640)},
        {"1600 x 1000 at 200 %, with a 24 px task bar", QRect(0, 0, 800, 476), QRect(0, 0, 800, 476)},
    };
    for (const auto& [name, area, parent] : cases) {
        SCOPED_TRACE(name);
        const testing::ScopedScreenArea screen(area);
        window_->setGeometry(parent);
        testing::run_queued_events();
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        auto* row = new QLabel(QStringLiteral("Overview settings"));
        column->addWidget(row);
        // The 40 is the least height the list asks for, and the last check of the loop holds it to
        // that. Growth is driven through the row's minimum height, so the scroll area and not the
        // test decides how much is shown.
        auto* list = new ui::FittingScrollArea(40);
        list->set_content(rows);
        auto& frame = open_dialog(
            *window_, DialogSpec{QStringLiteral("Paste"), QString(), QStringLiteral("OK"), ActionVariant::Primary, {}},
            list);
        testing::run_queued_events();
        const auto over = window_->frameGeometry();
        EXPECT_LE(std::abs(frame.frameGeometry().center().x() - over.center().x()), 1);
        EXPECT_LE(std::abs(frame.frameGeometry().center().y() - over.center().y()), 1);
        const int top = frame.y();

        row->setMinimumHeight(80);
        testing::run_queued_events();
        EXPECT_LE(std::abs(frame.frameGeometry().center().x() - over.center().x()), 1) << "grown";
        EXPECT_EQ(frame.y(), top) << "grown, it keeps its top";

        // Three times the screen's height cannot fit on any of these screens, for example 1428
        // against 476, so the list has to scroll instead of pushing the footer out of sight.
        row->setMinimumHeight(3 * area.height());
        testing::run_queued_events();
        EXPECT_LE(frame.height(), area.height()) << "taller than the screen";
        EXPECT_TRUE(area.contains(frame.frameGeometry())) << "taller than the screen";
        EXPECT_LE(std::abs(frame.frameGeometry().center().x() - over.center().x()), 1) << "taller than the screen";
        // The button's corner is turned into global coordinates, since `area` is given in those
        // and the button's own position is relative to its parent.
        const QRect footer(frame.action_button().mapToGlobal(QPoint()), frame.action_button().size());
        EXPECT_TRUE(area.contains(footer)) << "the footer stays on the screen";
        EXPECT_GE(list->height(), 40) << "the list keeps a little room, and scrolls";
        // Must go before the next pass, which replaces the screen area and moves the parent
        // window.
        delete &frame;
    }
}

// Enter presses the action button, the one the dialog opens focused on, from a field of the content too, and runs
// the action once per key press; on a focused Cancel it presses Cancel.
TEST_F(DialogFrames, EnterPressesTheActionButtonOnceOrTheFocusedCancel)
{
    struct Case {
        const char* name;
        Qt::Key key;
        bool focus_cancel;
        int runs;
    };
    const Case cases[] = {
        {"Return in a field", Qt::Key_Return, false, 1},
        {"Enter in a field", Qt::Key_Enter, false, 1},
        {"Return on Cancel", Qt::Key_Return, true, 0},
    };
    for (const auto& [name, key, focus_cancel, expected] : cases) {
        int runs = 0;
        const bool answer = true;
        QPointer<DialogFrame> frame = &open_counting(runs, answer);
        // Asks the frame for its own focus widget, which is known even when the window is not the
        // active one, unlike QApplication::focusWidget().
        EXPECT_EQ(frame->focusWidget(), &frame->action_button()) << name;
        auto* input = new QLineEdit;
        // Replaces the content after opening, so the field is a later addition that the dialog did
        // not know when it chose its first focus.
        frame->set_content(input);
        QWidget* focus = focus_cancel ? static_cast<QWidget*>(&frame->close_button()) : input;
        focus->setFocus();
        QTest::keyClick(focus, key);
        // A line edit passes Return on to the window around it, so one key press could reach the
        // action by more than one route; the exact count rules that out. With Cancel focused the
        // dialog closes as well, but the count stays 0.
        EXPECT_EQ(runs, expected) << name;
        ASSERT_EVENTUALLY(frame.isNull());
    }
}

TEST_F(DialogFrames, CloseDialogClickedClosesOnlyTheTopmostDialog)
{
    int runs = 0;
    const bool answer = true;
    // Both dialogs have the same parent and share the counter. The later one is the active modal
    // widget, and the one below takes over that place only when it is gone.
    QPointer<DialogFrame> below = &open_counting(runs, answer);
    QPointer<DialogFrame> top = &open_counting(runs, answer);
    ASSERT_EQ(QApplication::activeModalWidget(), top.data());
    close_dialog_clicked();
    ASSERT_EVENTUALLY(top.isNull());
    ASSERT_FALSE(below.isNull());
    EXPECT_TRUE(below->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), below.data());
    close_dialog_clicked();
    ASSERT_EVENTUALLY(below.isNull());
    EXPECT_EQ(runs, 0);
    close_dialog_clicked(); // with nothing open it does nothing
}

} // namespace
} // namespace corvel::dialogs
