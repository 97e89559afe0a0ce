// Where a window's keyboard focus goes back to when it is activated again, with the events in the order each
// system sends them.

#include "corvel/tests/testing/qt_application.hpp"
#include "ui/focus_home.hpp"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace corvel::ui {
namespace {

// A window whose content holds a list (its home) and a button, and another window to hand the activation to.
struct TwoWindows {
    TwoWindows()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(content);
        auto* inner = new QVBoxLayout(content);
        list->setObjectName(QStringLiteral("list"));
        list->setFocusPolicy(Qt::StrongFocus);
        inner->addWidget(list);
        button->setObjectName(QStringLiteral("button"));
        inner->addWidget(button);
        set_focus_home(*content, [this] { return list; });
        window.show();
        other.show();
        activate(window);
        button->setFocus(Qt::TabFocusReason);
    }

    static void activate(QWidget& shown)
    {
        shown.activateWindow();
        QApplication::setActiveWindow(&shown);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown.isActiveWindow());
    }

    QWidget window;
    QWidget* content = new QWidget;
    QWidget* list = new QWidget;
    QPushButton* button = new QPushButton(QStringLiteral("Copy"));
    QWidget other;
};

std::string focused_name()
{
    const auto* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName().toStdString() : std::string("nothing");
}

// Until a click's effects have settled (a rebuilt row's deferred delete, a drift brought home once its event is done)
// with the focus on `expected`: how many passes of the event loop that takes follows the machine and its system.
void wait_for_focus_on(const std::string& expected)
{
    (void)QTest::qWaitFor([&expected] { return focused_name() == expected; });
}

TEST(FocusHome, ActivatedAgainTheWindowGivesTheFocusBackToTheControlThatHeldIt)
{
    (void)testing::qt_application();
    struct Case {
        const char* name;
        // What happens to the button's focus as the other window takes over.
        bool loses_focus_first;
    };
    const Case cases[] = {
        // Qt's own order: the activation moves, and the focus with it.
        {"the activation moves first", false},
        // Windows' order: the window's keyboard goes to nothing while it is still the active one, then it is told
        // another window is active. That is no drift of the focus within the window.
        {"the keyboard is taken first", true},
    };
    for (const auto& [name, loses_focus_first] : cases) {
        SCOPED_TRACE(name);
        TwoWindows windows;
        ASSERT_EQ(QApplication::focusWidget(), windows.button);
        if (loses_focus_first)
            windows.button->clearFocus();
        TwoWindows::activate(windows.other);
        TwoWindows::activate(windows.window);
        EXPECT_EQ(QApplication::focusWidget(), windows.button) << focused_name();
    }
}

// A disabled control's focus lands on the next one (a title bar's button, outside the content), and the keyboard
// then leaves that one before the drift is settled (Windows' order as a dialog closes and the window is told it is
// active again): the focus still goes home, not back to where it had landed.
TEST(FocusHome, ADriftIsSettledHomeThoughTheKeyboardLeftTheControlItLandedOn)
{
    (void)testing::qt_application();
    TwoWindows windows;
    auto* next = new QPushButton(QStringLiteral("Settings"), &windows.window);
    next->setObjectName(QStringLiteral("settings"));
    windows.window.layout()->addWidget(next);
    next->show();
    windows.button->setFocus(Qt::MouseFocusReason);
    windows.button->setEnabled(false);
    ASSERT_EQ(QApplication::focusWidget(), next) << "Qt hands the focus on along its chain";
    next->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), windows.list) << focused_name();
}

// After a click, the focus is on the control clicked while it can take it, else home, never on the next control of
// the chain (here a field, then a button), and a Space or an Enter that reaches the window from home does nothing.
TEST(FocusHome, AfterAClickTheFocusIsOnTheControlClickedOrHome)
{
    (void)testing::qt_application();
    struct Case {
        const char* name;
        // Makes the clicked button what it is for this case: what it does, and how it takes the focus.
        std::function<void(QPushButton& clicked, QWidget& row)> make;
        // Whether the focus ends on the button clicked, else home.
        bool on_clicked;
    };
    const Case cases[] = {
        {"a button that stays", [](QPushButton&, QWidget&) {}, true},
        {"a button that disables itself",
         [](QPushButton& clicked, QWidget&) {
             QObject::connect(&clicked, &QPushButton::clicked, &clicked, [&clicked] { clicked.setEnabled(false); });
         },
         false},
        {"a button that hides itself",
         [](QPushButton& clicked, QWidget&) {
             QObject::connect(&clicked, &QPushButton::clicked, &clicked, [&clicked] { clicked.hide(); });
         },
         false},
        {"a button rebuilt with its row",
         [](QPushButton& clicked, QWidget& row) {
             QObject::connect(&clicked, &QPushButton::clicked, &row, [&clicked, &row] {
                 auto* again = new QPushButton(QStringLiteral("Apply"), &row);
                 again->setObjectName(clicked.objectName());
                 row.layout()->addWidget(again);
                 clicked.deleteLater();
             });
         },
         true},
        {"a chip, which takes no focus", [](QPushButton& clicked, QWidget&) { clicked.setFocusPolicy(Qt::NoFocus); },
         false},
        {"a switch, which takes the focus by Tab only",
         [](QPushButton& clicked, QWidget&) { clicked.setFocusPolicy(Qt::TabFocus); }, false},
    };
    for (const auto& [name, make, on_clicked] : cases) {
        SCOPED_TRACE(name);
        QDialog window;
        auto* column = new QVBoxLayout(&window);
        auto* content = new QWidget;
        column->addWidget(content);
        auto* inner = new QVBoxLayout(content);
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("list"));
        list->setFocusPolicy(Qt::StrongFocus);
        inner->addWidget(list);
        auto* row = new QWidget;
        row->setLayout(new QVBoxLayout);
        inner->addWidget(row);
        auto* clicked = new QPushButton(QStringLiteral("Apply"), row);
        clicked->setObjectName(QStringLiteral("apply"));
        row->layout()->addWidget(clicked);
        // The next in the chain: a field, then the default button a stray Enter presses.
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("field"));
        inner->addWidget(field);
        auto* save = new QPushButton(QStringLiteral("Save"));
        save->setObjectName(QStringLiteral("save"));
        save->setDefault(true);
        inner->addWidget(save);
        int saves = 0;
        QObject::connect(save, &QPushButton::clicked, save, [&saves] { ++saves; });
        set_focus_home(*content, [list] { return list; });
        make(*clicked, *row);
        window.show();
        TwoWindows::activate(window);
        save->setFocus(Qt::TabFocusReason);

        QTest::mouseClick(clicked, Qt::LeftButton);
        wait_for_focus_on(on_clicked ? "apply" : "list");
        auto* focused = QApplication::focusWidget();
        if (on_clicked)
            EXPECT_EQ(focused_name(), "apply");
        else
            EXPECT_EQ(focused, list) << focused_name();
        if (focused != list)
            continue;
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(saves, 0) << "a key from home pressed Save";
        EXPECT_EQ(field->text(), QString());
    }
}

// A button of the window's frame (Refresh), which takes no focus, acts on the window, not on the control the player
// tabbed to in the content: that keeps the focus. Placed there by a click instead, the focus goes home, as it does at
// a press on a chip of the content whatever placed it.
TEST(FocusHome, AFrameButtonLeavesInTheContentOnlyAFocusTheKeyboardPutThere)
{
    (void)testing::qt_application();
    struct Case {
        const char* name;
        Qt::FocusReason placed_by;
        bool on_the_frame;
        const char* focused_after;
    };
    const Case cases[] = {
        {"the frame's button, the focus tabbed to", Qt::TabFocusReason, true, "button"},
        {"the frame's button, the focus clicked to", Qt::MouseFocusReason, true, "list"},
        {"a chip of the content, the focus tabbed to", Qt::TabFocusReason, false, "list"},
    };
    for (const auto& [name, placed_by, on_the_frame, focused_after] : cases) {
        SCOPED_TRACE(name);
        TwoWindows windows;
        auto* pressed = new QPushButton(QStringLiteral("Refresh"));
        pressed->setFocusPolicy(Qt::NoFocus);
        if (on_the_frame)
            windows.window.layout()->addWidget(pressed);
        else
            windows.content->layout()->addWidget(pressed);
        pressed->show();
        windows.list->setFocus(Qt::OtherFocusReason);
        windows.button->setFocus(placed_by);
        QTest::mouseClick(pressed, Qt::LeftButton);
        wait_for_focus_on(focused_after);
        EXPECT_EQ(focused_name(), focused_after);
    }
}

} // namespace
} // namespace corvel::ui
