/*
 * Opens the real dialog over a shown window and works it through widgets' object names with
 * synthetic mouse and key events. The fixture's open() passes in a loader that returns the groups
 * taken to be on file, and a save callback that puts its arguments into saved_. The tests then
 * read saved_, the dialog's own state and the text of its widgets. Queued work is run wherever a
 * test needs deferred effects, such as the dialog's deletion, to have happened.
 */
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/shown_content.hpp"
#include "drone_groups/drone_groups_dialog.hpp"
#include "i18n/i18n.hpp"
#include "ui/theme.hpp"

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/sections/name_pattern.hpp>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// The drone groups wizard driven by clicks and typing: ticking families, choosing and typing a naming pattern,
// the review of what Save writes, and Save and Cancel.
namespace corvel::drone_groups {
namespace {

// What the save callback received. It is kept in an optional, so a save of no groups at all still
// differs from no save.
struct Saved {
    std::filesystem::path path;
    std::string pattern;
    std::set<std::string> ticked;
};

class DroneGroupsDialogTest : public ::testing::Test {
protected:
    // The parent window has a fixed size and is on screen before a dialog opens over it.
    void SetUp() override
    {
        (void)testing::qt_application();
        window_.resize(1000, 900);
        window_.show();
    }

    // Opens a dialog with these families on file and this stored pattern, and returns once its
    // content is there, so callers can look up tiles at once. A second call points dialog_ at the
    // new dialog.
    DroneGroupsDialog& open(const std::set<std::string>& existing, const QString& pattern)
    {
        // The loader holds its own copy of the set, so it does not depend on how long the caller's
        // argument lives.
        dialog_ = new DroneGroupsDialog(
            window_, QStringLiteral("Drone Groups — Main"), "/accounts/core_user_1.dat",
            [existing] { return corvel_core::Result<std::set<std::string>>(existing); }, pattern,
            [this](std::filesystem::path path, std::string pattern, std::set<std::string> ticked) {
                saved_ = Saved{std::move(path), std::move(pattern), std::move(ticked)};
            });
        dialog_->open();
        // EXPECT rather than ASSERT, because a gtest ASSERT can only return from a void function
        // and this one returns a reference.
        EXPECT_TRUE(testing::wait_for_content(*dialog_));
        return *dialog_;
    }

    // Searches all levels below the dialog and gives null when nothing has that name and type,
    // which some tests use to show that a widget is absent. dialog_ must still be alive.
    template <class Widget = QWidget> Widget* find(const QString& name) const
    {
        return dialog_->findChild<Widget*>(name);
    }

    // Presses near the widget's top left corner, then runs queued work so that what the handler
    // deferred is visible to the next check. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    void click(const QString& name)
    {
        auto* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
        testing::run_queued_work();
    }

    // Chips are named by their index from 0 within the step bar, so 2 is Review. No queued work is
    // run afterwards: the step must have changed by the time the click returns.
    void click_step_chip(int index)
    {
        auto* chip = find(QStringLiteral("drone-steps"))->findChild<QWidget*>(QString::number(index));
        ASSERT_NE(chip, nullptr);
        QTest::mouseClick(chip, Qt::LeftButton);
    }

    // These shortcuts dereference the lookup directly, so the widget must exist on the step now
    // shown.
    QString text(const QString& name) const { return find<QLabel>(name)->text(); }
    QPushButton& button(const QString& name) const { return *find<QPushButton>(name); }
    QLineEdit& pattern_input() const { return *find<QLineEdit>(QStringLiteral("drone-pattern")); }
    QString status() const { return text(QStringLiteral("drone-pattern-status")); }

    // Names of the review rows whose badge has this text. An empty text picks the rows without a
    // badge, which is how removed families are shown.
    QStringList row_names(const QString& badge_text) const
    {
        QStringList names;
        for (auto* row : dialog_->findChildren<QWidget*>()) {
            // The name label inside a row shares the row prefix. Without this exception it would
            // count as a row with no badge, and the lookup of a name label inside it would give
            // null.
            if (!row->objectName().startsWith(QStringLiteral("drone-row-")) || row->objectName() == "drone-row-name")
                continue;
            auto* badge = row->findChild<QLabel*>(QStringLiteral("drone-badge"));
            if ((badge ? badge->text() : QString()) == badge_text)
                names.push_back(row->findChild<QLabel*>(QStringLiteral("drone-row-name"))->text());
        }
        return names;
    }

    // Members are built in declaration order and destroyed in reverse, so this and the kept state
    // must stay above window_.
    QApplication& application_ = testing::qt_application(); // before any widget
    testing::KeptAppState kept_state_;
    QWidget window_;
    // Becomes null by itself when the dialog is deleted, so isNull() proves that it is gone and
    // not merely hidden.
    QPointer<DroneGroupsDialog> dialog_;
    std::optional<Saved> saved_;
};

// The expected group name, rendered from the catalog rather than typed out, so a change in a
// family's figures does not break the tests. An unknown id gives an empty string.
std::string group_name(std::string_view id, std::string_view pattern)
{
    for (const auto& preset : *corvel_core::bundled_drone_catalog())
        if (preset.id == id)
            return corvel_core::render_drone_group_name(preset, pattern);
    return {};
}

// Covers the three outcomes of a save in one run: Hobgoblin is on file and stays, Warden is added,
// and Garde is on file but unticked.
TEST_F(DroneGroupsDialogTest, TickNameReviewAndSave)
{
    const auto total = corvel_core::bundled_drone_catalog()->size();
    // fromUtf8 gets a bare pointer here and reads up to the terminating null, so the constant has
    // to be null-terminated.
    auto& dialog = open({"hobgoblin", "garde"}, QString::fromUtf8(corvel_core::DEFAULT_NAME_PATTERN.data()));
    EXPECT_EQ(text(QStringLiteral("drone-selected-count")), QStringLiteral("2 of %1 selected").arg(total));
    EXPECT_FALSE(button(QStringLiteral("drone-groups-back")).isVisible());

    click(QStringLiteral("drone-tile-warden"));
    click(QStringLiteral("drone-tile-garde"));
    // Hobgoblin alone does not complete the light category, so its link still offers to select the
    // rest.
    EXPECT_EQ(button(QStringLiteral("drone-toggle-light")).text(), QStringLiteral("Select all"));
    click(QStringLiteral("drone-toggle-light"));
    EXPECT_EQ(button(QStringLiteral("drone-toggle-light")).text(), QStringLiteral("Deselect all"));
    EXPECT_TRUE(dialog.selected().contains("warden"));
    EXPECT_FALSE(dialog.selected().contains("garde"));
    EXPECT_TRUE(dialog.selected().contains("hobgoblin"));
    // A copy, because it is compared with the saved set after the dialog may have been deleted.
    const auto ticked = dialog.selected();

    click(QStringLiteral("drone-groups-next"));
    ASSERT_EQ(dialog.step(), DroneGroupsStep::Naming);
    click(QStringLiteral("drone-style-compact"));
    EXPECT_EQ(pattern_input().text(), QStringLiteral("{name}[ {damage}][ {dps}][ {effect}]"));
    pattern_input().clear();
    pattern_input().setFocus();
    // Typed in two parts. The first leaves a brace and a bracket open, which blocks Next; the
    // second closes both and adds a trailing space, which must not count as a fault.
    QTest::keyClicks(&pattern_input(), QStringLiteral("{name}[ {dps"));
    EXPECT_FALSE(button(QStringLiteral("drone-groups-next")).isEnabled());
    EXPECT_EQ(status(), translate("droneGroups.patternBrackets"));
    QTest::keyClicks(&pattern_input(), QStringLiteral("}] "));
    EXPECT_TRUE(button(QStringLiteral("drone-groups-next")).isEnabled());
    EXPECT_TRUE(status().startsWith(QStringLiteral("Hobgoblin ")));
    EXPECT_TRUE(pattern_input().hasFocus()) << "typing never rebuilds the input";

    click(QStringLiteral("drone-groups-next"));
    ASSERT_EQ(dialog.step(), DroneGroupsStep::Review);
    // The typed pattern without its trailing space; both the names on Review and the saved pattern
    // are checked against it.
    const std::string pattern = "{name}[ {dps}]";
    EXPECT_EQ(row_names(QStringLiteral("Updated")),
              QStringList{QString::fromStdString(group_name("hobgoblin", pattern))});
    EXPECT_TRUE(row_names(QStringLiteral("New")).contains(QString::fromStdString(group_name("warden", pattern))));
    EXPECT_EQ(row_names(QString()), QStringList{QStringLiteral("Garde")}) << "the removed family, by its plain name";
    EXPECT_EQ(button(QStringLiteral("drone-groups-save")).text(), QStringLiteral("Save (%1)").arg(ticked.size()));

    click(QStringLiteral("drone-groups-save"));
    ASSERT_TRUE(saved_.has_value());
    const auto saved = saved_.value_or(Saved{});
    EXPECT_EQ(saved.pattern, pattern) << "the pattern handed on is trimmed";
    EXPECT_EQ(saved.ticked, ticked);
    // The dialog's deletion may still be waiting in the queue, so it gets its turn before the
    // pointer is checked.
    testing::run_queued_work();
    EXPECT_TRUE(dialog_.isNull());
}

// A broken stored pattern is shown as it is, with its fault, and not replaced by the default.
// Nothing is on file and nothing gets ticked, so Review is also seen with no groups.
TEST_F(DroneGroupsDialogTest, AnInvalidStoredPatternBlocksReviewUntilMended)
{
    auto& dialog = open({}, QStringLiteral("{nam"));
    click(QStringLiteral("drone-groups-next"));
    ASSERT_EQ(dialog.step(), DroneGroupsStep::Naming);
    EXPECT_EQ(pattern_input().text(), QStringLiteral("{nam"));
    EXPECT_FALSE(button(QStringLiteral("drone-groups-next")).isEnabled());
    EXPECT_EQ(status(), translate("droneGroups.patternStart"));
    click_step_chip(2);
    EXPECT_EQ(dialog.step(), DroneGroupsStep::Naming) << "the Review chip is inert while the pattern is invalid";
    // Choosing a style replaces the whole text of the field, so the pattern is valid again and the
    // same chip now works.
    click(QStringLiteral("drone-style-plain"));
    click_step_chip(2);
    EXPECT_EQ(dialog.step(), DroneGroupsStep::Review);
    EXPECT_TRUE(button(QStringLiteral("drone-groups-save")).isEnabled()) << "saving no group at all is allowed";
    EXPECT_EQ(button(QStringLiteral("drone-groups-save")).text(), QStringLiteral("Save (0)"));
    // Nothing was on file, so nothing can be removed and that section is not built at all.
    EXPECT_EQ(find(QStringLiteral("drone-removed")), nullptr);
    click(QStringLiteral("drone-groups-back"));
    EXPECT_EQ(dialog.step(), DroneGroupsStep::Naming);
}

TEST_F(DroneGroupsDialogTest, CancelSavesNothing)
{
    open({"hobgoblin"}, QStringLiteral("{name}"));
    // A tick first, so that there is work to drop. Unlike Esc, the Cancel button closes the dialog
    // without asking.
    click(QStringLiteral("drone-tile-warden"));
    click(QStringLiteral("drone-groups-cancel"));
    testing::run_queued_work();
    EXPECT_TRUE(dialog_.isNull());
    EXPECT_FALSE(saved_.has_value());
}

// After an ordinary action whose control is rebuilt or hidden, the focus stays on the content or the step's primary
// button, so the next Enter never lands on Cancel and never drops the work.
TEST_F(DroneGroupsDialogTest, EnterAfterAnOrdinaryActionNeverCancels)
{
    auto& dialog = open({"hobgoblin"}, QStringLiteral("{name}"));
    // Qt gives keyboard focus only within the active window. Setting it by hand avoids depending
    // on the window manager to do so.
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);

    // A category's link is rebuilt with its page, reading the other way round: the list has the focus, and Enter
    // goes on to Naming with the category still ticked.
    click(QStringLiteral("drone-toggle-light"));
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(dialog.focusWidget()->objectName(), QStringLiteral("drone-groups-body"));
    // A copy of the set, so the comparison after Enter is with the selection as it was and not
    // with the live one.
    const auto after_click = dialog.selected();
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    ASSERT_FALSE(dialog_.isNull()) << "Enter after a link's click closed the dialog";
    EXPECT_EQ(dialog.selected(), after_click) << "Enter toggled the category back";
    ASSERT_EQ(dialog.step(), DroneGroupsStep::Naming) << "Enter after a link's click goes on";

    // Enter in the pattern field goes on to Review, whose focus is then on Save, not Cancel.
    pattern_input().setFocus();
    QTest::keyClick(&pattern_input(), Qt::Key_Return);
    ASSERT_EQ(dialog.step(), DroneGroupsStep::Review);
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(dialog.focusWidget()->objectName(), QStringLiteral("drone-groups-save"));
    const auto ticked = dialog.selected();
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(saved_.has_value()) << "Enter on Review saves";
    EXPECT_EQ(saved_.value_or(Saved{}).ticked, ticked);
}

// The keys' way to a category's link does as the mouse's: Space ticks the category and hands the focus to the list,
// so the next Enter goes on to Naming instead of unticking it again.
TEST_F(DroneGroupsDialogTest, SpaceOnACategorysLinkLeavesEnterForNext)
{
    auto& dialog = open({}, QStringLiteral("{name}"));
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    auto* link = find(QStringLiteral("drone-toggle-sentry"));
    // Focus as if reached by Tab. Ticking rebuilds the link, so this pointer must not be used
    // after the key press; the button is looked up again by name.
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(button(QStringLiteral("drone-toggle-sentry")).text(), QStringLiteral("Deselect all"));
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(dialog.focusWidget()->objectName(), QStringLiteral("drone-groups-body"));
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.step(), DroneGroupsStep::Naming);
    // The dialog opened with nothing ticked, so this is exactly the sentry category.
    EXPECT_EQ(dialog.selected(), (std::set<std::string>{"bouncer", "curator", "garde", "warden"}));
}

// Esc with work not saved, ticks or the pattern, asks first as the editors do, and each answer does what it says;
// with nothing changed Esc closes at once. While the pattern is invalid Save cannot run, and Enter keeps the dialog.
TEST_F(DroneGroupsDialogTest, EscAsksBeforeDroppingTheWork)
{
    const auto tick = [this] { click(QStringLiteral("drone-tile-warden")); };
    // Returns the change to run later in the loop, so the text is captured by value. Typing adds
    // to the stored pattern: " x" turns "{name}" into "{name} x", and "[" turns it into the
    // invalid "{name}[".
    const auto type = [this](const QString& text) {
        return [this, text] {
            click(QStringLiteral("drone-groups-next"));
            pattern_input().setFocus();
            QTest::keyClicks(&pattern_input(), text);
        };
    };
    // Captures only the pointer, so the id must be a string literal or otherwise outlive the
    // table.
    const auto press = [](const char* id) {
        return [id](QDialog& question) {
            QTest::mouseClick(question.findChild<QPushButton*>(QString::fromUtf8(id)), Qt::LeftButton);
        };
    };
    // The key goes to whatever the question has focused, so the Enter cases also test which answer
    // it offers first.
    const auto key = [](Qt::Key key) {
        return [key](QDialog& question) { QTest::keyClick(question.focusWidget(), key); };
    };
    // One way of leaving the dialog. saved_pattern is empty when the save callback must not have
    // run.
    struct Case {
        const char* name;
        std::function<void()> change;
        // Answers the question; none when no question may come.
        std::function<void(QDialog& question)> answer;
        bool open_after;
        std::optional<std::string> saved_pattern;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, nullptr, false, std::nullopt},
        {"a tick, Cancel", tick, press("dialog-cancel"), true, std::nullopt},
        {"a tick, Esc", tick, key(Qt::Key_Escape), true, std::nullopt},
        {"a tick, Discard", tick, press("dialog-discard"), false, std::nullopt},
        {"a tick, Enter", tick, key(Qt::Key_Return), false, "{name}"},
        {"the pattern, Save", type(QStringLiteral(" x")), press("dialog-ok"), false, "{name} x"},
        {"an invalid pattern, Enter", type(QStringLiteral("[")), key(Qt::Key_Return), true, std::nullopt},
    };
    for (const auto& [name, change, answer, open_after, saved_pattern] : cases) {
        SCOPED_TRACE(name);
        // All cases share one fixture, so a save from the previous case would otherwise be taken
        // for this one's.
        saved_.reset();
        auto& dialog = open({"hobgoblin"}, QStringLiteral("{name}"));
        change();
        // keyClick needs a widget, so the dialog itself takes the key when nothing in it has the
        // focus.
        QTest::keyClick(dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        auto* question = dialog.findChild<QDialog*>(QStringLiteral("close-unsaved-dialog"));
        if (!answer) {
            EXPECT_EQ(question, nullptr);
            // No queued work is run from Esc to the end of the case: the checks still read the
            // dialog after it closes, which relies on its deletion being deferred.
            EXPECT_FALSE(dialog.isVisible());
            continue;
        }
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(question->isVisible());
        EXPECT_TRUE(dialog.isVisible()) << "asking keeps the dialog";
        const auto ticked = dialog.selected();
        answer(*question);
        EXPECT_FALSE(question->isVisible());
        EXPECT_EQ(dialog.isVisible(), open_after);
        // ASSERT, since the lines below dereference saved_pattern on the strength of saved_ alone.
        ASSERT_EQ(saved_.has_value(), saved_pattern.has_value());
        if (saved_) {
            EXPECT_EQ(saved_->pattern, *saved_pattern);
            EXPECT_EQ(saved_->ticked, ticked);
        }
        if (open_after) {
            EXPECT_EQ(dialog.selected(), ticked) << "the work is kept";
            dialog.close();
        }
    }
}

// Every step's page sits on the dialog's own panel, not on the darker window colour a scroll area fills it with.
TEST_F(DroneGroupsDialogTest, EveryStepShowsTheDialogsPanel)
{
    ui::Theme::instance().apply(ui::ThemeMode::Dark);
    open({"hobgoblin"}, QStringLiteral("{name}"));
    // Looked up once for all steps, which relies on the scroll area staying while its page
    // changes.
    auto* body = find<QScrollArea>(QStringLiteral("drone-groups-body"));
    for (int step = 0; step < 3; ++step) {
        click_step_chip(step);
        QImage image(dialog_->size(), QImage::Format_ARGB32);
        // The qualified call picks QWidget's painting into an image, whatever the dialog class
        // itself names render.
        dialog_->QWidget::render(&image);
        // Far down the page, below what the step shows.
        const auto bare = body->viewport()->mapTo(
            dialog_.data(), QPoint(body->viewport()->width() / 2, body->viewport()->height() - 4));
        // rgb() reports the alpha as opaque on both sides, so only the colours are compared.
        EXPECT_EQ(image.pixelColor(bare).rgb(), ui::theme().popover.rgb()) << "step " << step;
    }
}

// A small image encoded in memory, so the test has a decodable icon without needing a file. The
// buffer writes straight into bytes, which is declared first and so outlives it.
QByteArray png_bytes()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(DroneGroupsDialogTest, FetchedIconsShowAndUndecodableOnesKeepThePlaceholder)
{
    auto& dialog = open({}, QStringLiteral("{name}"));
    // Icons are keyed by type id, which is taken from the catalog; an optional left empty means
    // the family is not in it.
    std::optional<std::int64_t> hobgoblin, acolyte;
    for (const auto& preset : *corvel_core::bundled_drone_catalog()) {
        if (preset.id == "hobgoblin")
            hobgoblin = preset.type_id;
        if (preset.id == "acolyte")
            acolyte = preset.type_id;
    }
    ASSERT_TRUE(hobgoblin && acolyte);
    const auto png = png_bytes();
    dialog.apply_drone_icons({{*hobgoblin, std::vector<std::uint8_t>(png.begin(), png.end())},
                              {*acolyte, std::vector<std::uint8_t>{'n', 'o', 't', 'p', 'n', 'g'}}});
    const auto placeholder_of = [&](const char* tile) {
        return find(QString::fromUtf8(tile))->findChild<QLabel*>(QStringLiteral("drone-icon"))->property("placeholder");
    };
    EXPECT_EQ(placeholder_of("drone-tile-hobgoblin"), false);
    EXPECT_EQ(placeholder_of("drone-tile-acolyte"), true);
    // Warden got no bytes at all, so its tile stays as it was.
    EXPECT_EQ(placeholder_of("drone-tile-warden"), true);
}

} // namespace
} // namespace corvel::drone_groups
