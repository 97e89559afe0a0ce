/*
 * Drives the main window's copy, backup and row menu actions and saves a picture of each result,
 * once for each look. The fixture sets language and theme and holds a main window on a settings
 * tree; the tests call an opener or describe a row, then hand over to one of two helpers.
 * shoot_dialog picks up the modal dialog the opener left active, while shoot_menu builds and pops
 * up a menu itself. Both clear away what they showed, so the next picture in the same test starts
 * from the plain window.
 */
#include "backups/backup_actions.hpp"
#include "backups/backup_row_menu.hpp"
#include "backups/create_backup.hpp"
#include "copy/copy_settings_action.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "file_lists/row_menus.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "ui/progress_toast.hpp"
#include "ui/theme.hpp"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Pictures of the main window's confirmations, the create-backup dialog and the row menus, in both themes and
// both languages.
namespace corvel::backups {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

// Its own fixture rather than ScreenshotTest: the main window here runs on a settings tree of its own home.
class ActionScreenshots : public ::testing::TestWithParam<testing::Look> {
protected:
    // fixture_ is a member, so it already exists when gtest calls SetUp: language and theme are
    // switched under it.
    void SetUp() override
    {
        i18n::set_current_locale(GetParam().locale);
        ui::Theme::instance().apply(std::string(GetParam().theme) == "dark" ? ui::ThemeMode::Dark
                                                                            : ui::ThemeMode::Light);
    }
    // The language outlives the fixture, so it goes back to English for whichever test runs next.
    void TearDown() override { i18n::set_current_locale("en"); }

    std::filesystem::path file(const char* what) const { return testing::screenshot_path(what, GetParam()); }
    corvel_core::SettingsFile record(const char* profile, SettingsKind kind, const char* id) const
    {
        return fixture_.record(fixture_.file(profile, kind, id));
    }
    corvel_core::BackupEntry named_backup() const
    {
        // The file name has to match a backup of the tree; its stamp is counted back from the
        // fixture's now, so it follows that value.
        return fixture_.backup("named_user_100_" + std::to_string(MainWindowOnTree::now - 7200) + ".bak");
    }

    // The dialog the opener opened, drawn over the main window (active, as the window system makes it, so the
    // focus ring shows), then closed.
    void shoot_dialog(const char* what)
    {
        // The opener must have left its dialog open and modal. A failed ASSERT returns from this
        // helper only, and the calling test goes on with its next dialog.
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr) << what;
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        testing::save_composed_screenshot(fixture_.window(), {dialog}, file(what));
        // Deleted at once rather than later by the event loop, so activeModalWidget() can't find
        // this dialog again when the next one is due.
        delete dialog;
    }

    // A menu filled by `fill`, open at the window's middle, with the submenu labelled `open_submenu` open beside it.
    void shoot_menu(const char* what, const std::function<void(QMenu&)>& fill, const QString& open_submenu)
    {
        // On the stack although it has a parent: it is destroyed at the end of this call, before
        // the window, and so leaves the window's children in time.
        QMenu menu(&fixture_.window());
        fill(menu);
        menu.popup(fixture_.window().mapToGlobal(QPoint(380, 160)));
        QMenu* submenu = nullptr;
        // The label is compared with the entry's shown text, so callers pass it translated into
        // the current language. Without a match, submenu stays null.
        for (auto* action : menu.actions())
            if (action->menu() != nullptr && action->text() == open_submenu) {
                // Highlights the entry as if the pointer were on it; the submenu is then placed by
                // hand, its corner at the entry's top right.
                menu.setActiveAction(action);
                submenu = action->menu();
                submenu->popup(menu.mapToGlobal(menu.actionGeometry(action).topRight()));
            }
        testing::save_composed_screenshot(fixture_.window(), {&menu, submenu}, file(what));
        if (submenu != nullptr)
            submenu->close();
        menu.close();
    }

    // gtest makes a new fixture object for each test and look, so the selection and backups made
    // in one test don't show in another.
    MainWindowOnTree fixture_;
};

TEST_P(ActionScreenshots, ConfirmationsAndTheCreateBackupDialog)
{
    auto& view = fixture_.view();
    // confirm_copy_settings is given only the view, so source and targets have to be set there
    // first. The targets lie in two profiles, Default and Alt.
    view.set_source(main_view::FileOrBackup(record("Default", SettingsKind::User, "100")));
    view.set_targets({record("Default", SettingsKind::User, "101"), record("Alt", SettingsKind::User, "200")});
    copy::confirm_copy_settings(view);
    shoot_dialog("dialog-copy-settings");
    confirm_apply_backup(view, named_backup(), record("Alt", SettingsKind::User, "200"));
    shoot_dialog("dialog-apply-backup");
    confirm_restore_backup(view, named_backup(), record("Default", SettingsKind::User, "100"));
    shoot_dialog("dialog-restore-backup");
    // Long names wrap; the warning and the place line stay whole.
    auto long_backup = named_backup();
    // Only these local copies get the long names; the files in the tree keep theirs.
    long_backup.name = "before the patch that moved every window of the overview and the drone bay";
    auto long_target = record("Alt", SettingsKind::User, "200");
    long_target.display_name = "My main account on the laptop with the long name";
    confirm_apply_backup(view, long_backup, long_target);
    shoot_dialog("dialog-apply-backup-long-names");
    confirm_restore_backup(view, long_backup, long_target);
    shoot_dialog("dialog-restore-backup-long-names");
    confirm_delete_backups(view, {named_backup()});
    shoot_dialog("dialog-delete-backup");
    // The whole scan's backups instead of a single one, for the wording about several.
    confirm_delete_backups(view, fixture_.scan()->backups);
    shoot_dialog("dialog-delete-backups");
    open_create_backup_dialog(view, record("Default", SettingsKind::Char, "90000001"));
    shoot_dialog("dialog-create-backup");
    // A name the library refuses, told under the field with the name kept.
    open_create_backup_dialog(view, record("Default", SettingsKind::Char, "90000001"));
    // Fetched here as well as in shoot_dialog, because the name is typed and OK clicked before the
    // picture. The dialog must survive the click to be found again there.
    auto* refused = QApplication::activeModalWidget();
    ASSERT_NE(refused, nullptr);
    refused->findChild<QLineEdit*>(QStringLiteral("backup-name"))->setText(QStringLiteral("../before patch"));
    QTest::mouseClick(refused->findChild<QPushButton*>(QStringLiteral("dialog-ok")), Qt::LeftButton);
    // Lets the work started by the click finish, so the refusal is on the dialog before it is
    // drawn.
    fixture_.finish_jobs();
    shoot_dialog("dialog-create-backup-refused");
}

// The keyboard's focus ring on a row's button, and a long job's progress toast.
TEST_P(ActionScreenshots, FocusRingAndProgress)
{
    auto& window = fixture_.window();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // A widget gets the keyboard focus only in an active window, so the test waits for that before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The button's object name is the row's file path followed by ":menu".
    auto* menu_button = window.findChild<QWidget*>(
        QString::fromStdString(fixture_.file("Default", SettingsKind::User, "101").string() + ":menu"));
    ASSERT_NE(menu_button, nullptr);
    menu_button->setFocus(Qt::TabFocusReason);
    // The delay is static, so it holds for later toasts too: zero shows this one without waiting,
    // and the last line sets 300 ms again. No ASSERT stands between the two, so the test can't
    // return early with zero left in place.
    ui::ProgressToast::set_show_after(std::chrono::milliseconds(0));
    auto* progress =
        new ui::ProgressToast(window, translate("progress.exporting"), [](std::size_t done, std::size_t total) {
            return translate("progress.files", {{"done", QString::number(done)}, {"total", QString::number(total)}});
        });
    // Reports 37 of 149 files, which the lambda above turns into the toast's text; the queued work
    // then runs so the picture shows it.
    progress->reporter()(37, 149);
    testing::run_queued_work();
    testing::save_screenshot(window, file("main-window-focus-and-progress"));
    progress->finish();
    ui::ProgressToast::set_show_after(std::chrono::milliseconds(300));
}

TEST_P(ActionScreenshots, RowMenus)
{
    auto& view = fixture_.view();
    // The state carries the scan of this moment. The character's state further down is therefore
    // built only after the rescan.
    const file_lists::FileRowMenuState account{record("Default", SettingsKind::User, "100"), &view, fixture_.scan()};
    shoot_menu(
        "menu-account-row", [&](QMenu& menu) { file_lists::file_row_menu(menu, account); },
        translate("actions.restoreFromBackup"));
    // A character with backups of its own, so its restore submenu has entries.
    ASSERT_TRUE(corvel_core::create_backup(fixture_.file("Default", SettingsKind::Char, "90000001"), "before patch"));
    // Sets the two backups five minutes apart on the fixture's clock.
    fixture_.clock.advance(std::chrono::minutes(5));
    // In a Qt menu text a single ampersand marks a shortcut letter and is not drawn, so this name
    // shows whether the entry keeps it.
    ASSERT_TRUE(corvel_core::create_backup(fixture_.file("Default", SettingsKind::Char, "90000001"), "Tom & Jerry"));
    // The backups were written straight to disk; the scan has to be repeated before the menu can
    // list them.
    fixture_.rescan();
    const file_lists::FileRowMenuState character{record("Default", SettingsKind::Char, "90000001"), &view,
                                                 fixture_.scan()};
    shoot_menu(
        "menu-character-row", [&](QMenu& menu) { file_lists::file_row_menu(menu, character); },
        translate("actions.restoreFromBackup"));
    const BackupRowMenuState backup{named_backup(), &view, fixture_.scan(), false};
    shoot_menu(
        "menu-backup-row", [&](QMenu& menu) { backup_row_menu(menu, backup); }, translate("actions.applyTo"));
}

// Runs each test above once per entry of LOOKS, with look_name giving the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Looks, ActionScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel::backups
