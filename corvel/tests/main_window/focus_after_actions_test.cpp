/*
 * Drives the main window, its settings panel and the two editors through real key and mouse
 * events, then checks where the keyboard focus ended up. The first test is a table: each case
 * opens something in a fresh window, a shared loop confirms it by Enter and by click, lets the
 * started work finish and hands the content widget to one common check. That check activates the
 * window again, looks at the focused widget and sends it a Space. The second test reuses the check
 * for clicks that rebuild the content. Helpers that assert leave only themselves on failure, so
 * the table's loop asks for fatal failures after calling them.
 */
#include "archive/archive_export_action.hpp"
#include "backups/backup_actions.hpp"
#include "backups/create_backup.hpp"
#include "confirmations/open_confirmations.hpp"
#include "corvel/tests/testing/account_row_menu.hpp"
#include "corvel/tests/testing/built_editors.hpp"
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/share_settings.hpp"
#include "corvel/tests/testing/shown_content.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "corvel/tests/testing/url_recorder.hpp"
#include "desktop/clipboard.hpp"
#include "drone_groups/open_drone_groups.hpp"
#include "editor/editor_face.hpp"
#include "file_lists/alias_editing.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/open_formation_editor.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/open_layout_editor.hpp"
#include "main_view/file_or_backup.hpp"
#include "share/share_export_dialog.hpp"
#include "share/share_import_dialog.hpp"
#include "update/update_dialog.hpp"

#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_text.hpp>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace corvel {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

// What the player did last: pressed the dialog's button with Enter, or clicked it.
enum class Confirm { Enter, Click };

// The window system activates the window again once a dialog is gone; the offscreen one needs telling.
void activate_again(QWidget& window)
{
    // Qt ignores a request to activate the window that is already active, so it is cleared first.
    // The second call is then a real activation, in which Qt gives the focus back to the widget
    // the window remembers, or looks for another when it remembers none.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&window);
    testing::run_queued_work();
}

// After a dialog, a menu or a click, the focus is in `content` (the main window's view, an editor's face), never on
// a title bar's button, nor on a button there that a stray Space would press, and a stray Space opens nothing.
void expect_focus_in_content_and_space_harmless(QWidget& content)
{
    auto& window = *content.window();
    activate_again(window);
    // Read only after the activation, because that is what can move the focus. Taken earlier, it
    // could still be a widget that loses the focus as soon as the window is activated.
    auto* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the window holds no focus, and would hand it to its first button";
    const auto name = focused->objectName().toStdString();
    EXPECT_TRUE(content.isAncestorOf(focused) || focused == &content) << "the focus is on " << name;
    // A disabled button passes, as it ignores a Space. A control that does not derive from
    // QAbstractButton passes here too, whatever it does on a key, and is judged by the real Space
    // sent below.
    const auto* button = qobject_cast<QAbstractButton*>(focused);
    EXPECT_FALSE(button != nullptr && button->isEnabled()) << "Space would press " << name;
    // Becomes null if the Space destroys the window. The reference `window` would dangle then, so
    // the assertion on this pointer has to stay ahead of the isMinimized call.
    const QPointer<QWidget> shown(&window);
    QTest::keyClick(focused, Qt::Key_Space);
    testing::run_queued_work();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Space on " << name;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Space on " << name;
    ASSERT_FALSE(shown.isNull()) << "Space on " << name << " closed the window";
    EXPECT_FALSE(window.isMinimized());
    // Reached with something open only when one of the expectations above has failed, since those
    // do not stop the function. Popups go before dialogs because a popup lies on top and takes the
    // input; the loops repeat for ones opened over each other.
    while (auto* popup = QApplication::activePopupWidget())
        popup->close();
    while (auto* open = QApplication::activeModalWidget())
        open->close();
    testing::run_queued_work();
}

// The popup (a menu) or dialog open now, the window system's active one.
QWidget* activated_dialog()
{
    // Looked for first: while a popup is open it receives the keyboard, even over a modal dialog.
    // The result is null when neither is open, which callers must check.
    if (auto* popup = QApplication::activePopupWidget())
        return popup;
    auto* open = QApplication::activeModalWidget();
    if (open != nullptr) {
        // setFocus gives a widget the focus at once only in the active window; in any other, Qt
        // just remembers it for later. Without this step the Enter case in confirm_in would press
        // a button that never really had the focus.
        open->activateWindow();
        QApplication::setActiveWindow(open);
    }
    return open;
}

// Presses the dialog's button `name`, or picks the menu's item `name`, with Enter or a click.
void confirm_in(QWidget& open, const char* name, Confirm confirm)
{
    // A menu's items are actions, not child widgets, so the button search below would not find
    // them. Enter goes to the menu itself and a click needs the item's place in it.
    if (auto* menu = qobject_cast<QMenu*>(&open)) {
        auto* item = menu->findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(item, nullptr) << name;
        if (confirm == Confirm::Enter) {
            // Return triggers the menu's active action. A menu just opened by a click may have
            // none, so the item is made active first.
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        }
        return;
    }
    auto* button = open.findChild<QPushButton*>(QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    // Some buttons become enabled only after the dialog has read or built something, so up to ten
    // seconds are allowed. A key or click on a button that is still disabled would do nothing, and
    // the failure would show up later as a wrong focus.
    ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 10000));
    if (confirm == Confirm::Enter) {
        // The Enter path puts the focus on the button that is about to vanish, as Tab would. The
        // click path sets no focus itself and leaves that to the mouse press, so the two start
        // from different focus states.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
    }
    else {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Opens the settings panel by a click on its title bar button. Result: the panel, or null when none opened.
QWidget* open_settings_panel(const MainWindowOnTree& fixture)
{
    auto* settings = fixture.window().findChild<QWidget*>(QStringLiteral("settings"));
    // gtest's ASSERT macros work only in functions returning void. This one reports the failure
    // with EXPECT and returns null, and its callers assert on the result.
    EXPECT_NE(settings, nullptr);
    if (settings == nullptr)
        return nullptr;
    QTest::mouseClick(settings, Qt::LeftButton);
    testing::run_queued_work();
    return QApplication::activePopupWidget();
}

// Opens the settings panel and clicks its control `name`.
void click_in_settings_panel(const MainWindowOnTree& fixture, const char* name)
{
    auto* popover = open_settings_panel(fixture);
    ASSERT_NE(popover, nullptr);
    auto* control = popover->findChild<QWidget*>(QString::fromUtf8(name));
    ASSERT_NE(control, nullptr) << name;
    // Queued work is not run after the click, unlike in open_settings_panel: the caller goes
    // straight on to answer the file prompt or to close the panel.
    QTest::mouseClick(control, Qt::LeftButton);
}

// Every dialog and menu of the main window, its settings panel and the editor windows, opened as the player opens
// it and confirmed with Enter or a click: afterwards the focus is in the content of the window it belongs to (the
// main view, the editor's own content), whether the dialog's opener is still there, was rebuilt, or is disabled for
// lack of work (the copy button once its targets are copied to).
TEST(FocusAfterActions, EveryConfirmedDialogLeavesTheFocusInTheContent)
{
    // Used in the order `open`, `confirm`, `after`, `content`. The last two default to empty, so
    // most entries leave them out. `content` is a function and not a widget because each run has
    // its own fixture, and an editor exists only once `open` has run in it.
    struct Case {
        const char* name;
        // Opens the dialog or menu (and answers what it asks before it can be confirmed).
        std::function<void(MainWindowOnTree&)> open;
        // The dialog's button or the menu's item that confirms it; none when `open` answered all there is (a file
        // prompt, which the tests answer through their hook, never by a key or a click).
        const char* confirm;
        // Answers what confirming started (a file prompt).
        std::function<void(MainWindowOnTree&)> after{};
        // Where the focus belongs afterwards: the main view, unless this names another window's content.
        std::function<QWidget&(MainWindowOnTree&)> content{};
    };
    // The backup is named after account 100 and stamped 7200 before the fixture's fixed `now`. The
    // restore case puts it back on 100, while the apply case puts it on 200 in another profile.
    const auto backup = [](MainWindowOnTree& f) {
        return f.backup("named_user_100_" + std::to_string(MainWindowOnTree::now - 7200) + ".bak");
    };
    const auto file = [](MainWindowOnTree& f, const char* profile, const char* id) {
        return f.record(f.file(profile, SettingsKind::User, id));
    };
    // Exporting and importing share this path, which lets the import case read the archive it has
    // just exported.
    const auto archive = [](const MainWindowOnTree& f) { return f.environment.home() / "export.zip"; };
    const auto account_with_dialogs = [](MainWindowOnTree& f) {
        const auto path = f.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::User, "1001",
                                          testing::account_settings());
        // The file is new on disk, so a scan has to come between writing it and asking for its
        // record. The share and layout cases keep the same order.
        f.rescan();
        return f.record(path);
    };
    // Looks the editor up by its file's path after the confirmation, so its window must still be
    // open. For the case that closes the editor and cancels, this is also what relies on the close
    // having been refused.
    const auto formation_editor = [](MainWindowOnTree& f) -> QWidget& {
        return *f.store()
                    .editor_window(f.file("Default", SettingsKind::User, "100").string())
                    ->findChild<formation_editor::FormationEditor*>();
    };
    // The id in this name must match the one the layout case passes to add_file. The path serves
    // to open the editor, to wait for it and to find its content at the end.
    const auto layout_path = [](const MainWindowOnTree& f) {
        return f.tree.profile(MainWindowOnTree::install, "Default") / "core_char_90000020.dat";
    };
    // The formation editor, edited, with its share menu opened by a click.
    const auto open_share_menu = [](MainWindowOnTree& f) {
        auto& editor = testing::formation_editor_with_an_edit(f);
        QTest::mouseClick(editor.window()->findChild<QWidget*>(QStringLiteral("share-formations")), Qt::LeftButton);
    };
    const Case cases[] = {
        {"copy settings, its button clicked",
         [&](MainWindowOnTree& f) {
             // With 100 as the source and 101 as the target there is something to copy. The queued
             // work runs before the button is looked up, so that the window has taken in the
             // choice.
             f.view().set_source(main_view::FileOrBackup(file(f, "Default", "100")));
             f.view().set_targets({file(f, "Default", "101")});
             testing::run_queued_work();
             auto* copy = f.window().findChild<QPushButton*>(QStringLiteral("copy-settings"));
             ASSERT_NE(copy, nullptr);
             QTest::mouseClick(copy, Qt::LeftButton);
         },
         "dialog-ok"},
        {"apply a backup",
         [&](MainWindowOnTree& f) { backups::confirm_apply_backup(f.view(), backup(f), file(f, "Alt", "200")); },
         "dialog-ok"},
        {"restore a backup",
         [&](MainWindowOnTree& f) { backups::confirm_restore_backup(f.view(), backup(f), file(f, "Default", "100")); },
         "dialog-ok"},
        {"create a backup",
         [&](MainWindowOnTree& f) { backups::open_create_backup_dialog(f.view(), file(f, "Default", "101")); },
         "dialog-ok"},
        {"delete a backup", [&](MainWindowOnTree& f) { backups::confirm_delete_backups(f.view(), {backup(f)}); },
         "dialog-ok"},
        {"share export, saved",
         [&](MainWindowOnTree& f) {
             const auto sharer = f.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000010",
                                                 testing::sharer_settings());
             f.rescan();
             share::open_share_export_dialog(f.view(), f.record(sharer));
             // The dialog is fetched again at each poll, since it may not be there at first and
             // its save button is enabled later still. Save then starts a file prompt, which
             // `after` cancels, so no file gets written.
             ASSERT_TRUE(QTest::qWaitFor(
                 [] {
                     auto* open = QApplication::activeModalWidget();
                     auto* save =
                         open != nullptr ? open->findChild<QPushButton*>(QStringLiteral("share-save")) : nullptr;
                     return save != nullptr && save->isEnabled();
                 },
                 10000));
         },
         "share-save", [](MainWindowOnTree&) { EXPECT_TRUE(testing::cancel_file_prompt()); }},
        {"share import, pasted",
         [&](MainWindowOnTree& f) {
             const auto sharer = f.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000010",
                                                 testing::sharer_settings());
             const auto receiver = f.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000011",
                                                   testing::receiver_settings());
             f.rescan();
             // The clipboard gets a real share text made from the sharer's file, with its windows
             // as the only part. Both value() calls need their step to have succeeded.
             desktop::put_on_clipboard(QString::fromStdString(
                 corvel_core::encode_share_text(corvel_core::build_settings_share(sharer, SettingsKind::Char,
                                                                                  std::vector<std::string>{"windows"},
                                                                                  std::nullopt)
                                                    .value())
                     .value()));
             share::open_share_import_dialog(f.view(), f.record(receiver));
             testing::run_queued_work();
             auto* open = activated_dialog();
             ASSERT_NE(open, nullptr);
             auto* paste = open->findChild<QPushButton*>(QStringLiteral("share-paste"));
             ASSERT_NE(paste, nullptr);
             QTest::mouseClick(paste, Qt::LeftButton);
             // Pasting starts work that has to end before the import can be confirmed.
             f.finish_jobs();
         },
         "share-import-confirm"},
        {"update available, later",
         [](MainWindowOnTree& f) {
             corvel_core::UpdateInfo info;
             info.release = {"0.8.1", "0.8.2", "https://example.invalid/r/0.8.2", "Fixes"};
             update::open_update_dialog(f.window(), info);
         },
         "update-later"},
        {"settings exported from the settings panel",
         [&](MainWindowOnTree& f) {
             click_in_settings_panel(f, "export-settings");
             // Counted before the prompt is answered, because the answer is what brings the toast.
             // With none shown so far the wait is for one, with two it is for three.
             const auto shown = testing::shown_toasts(f.window()).size();
             ASSERT_TRUE(testing::choose_in_file_prompt(archive(f)));
             ASSERT_TRUE(testing::wait_for_toasts(f.window(), shown + 1));
         },
         nullptr},
        {"settings imported from the settings panel, reviewed",
         [&](MainWindowOnTree& f) {
             // The import needs an archive, so one is exported first, without the panel. Its toast
             // is the first in this new window, hence the count of 1, and the scan is waited for
             // before the panel opens.
             archive::export_to_path_action(f.view(), archive(f));
             ASSERT_TRUE(testing::wait_for_toasts(f.window(), 1));
             f.wait_for_scan();
             click_in_settings_panel(f, "import-settings");
             ASSERT_TRUE(testing::choose_in_file_prompt(archive(f)));
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
         },
         "import-confirm"},
        {"settings folder chosen again in the settings panel",
         [](MainWindowOnTree& f) {
             click_in_settings_panel(f, "change-folder");
             // The root chosen is the one the fixture's tree already has, so the same files are
             // found again. No dialog follows, only jobs to finish.
             ASSERT_TRUE(testing::choose_in_file_prompt(f.tree.root()));
             f.finish_jobs();
         },
         nullptr},
        {"automatic backups switched in the settings panel",
         [](MainWindowOnTree& f) {
             click_in_settings_panel(f, "auto-backup");
             // Flipping the switch leaves the panel open, so the case closes it; only then can the
             // focus return to the main view.
             QApplication::activePopupWidget()->close();
         },
         nullptr},
        {"suppressed dialogs saved",
         [&](MainWindowOnTree& f) {
             confirmations::open_confirmations(f.view(), account_with_dialogs(f));
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
             auto* open = QApplication::activeModalWidget();
             ASSERT_TRUE(testing::wait_for_content(*open));
             // Typing the name narrows a long list down to the wanted row before its switch is
             // clicked. The flipped switch is the change that makes the save button pressable.
             QTest::keyClicks(open->findChild<QWidget*>(QStringLiteral("confirmations-search")),
                              QStringLiteral("AskQuitGame"));
             auto* row_switch = open->findChild<QWidget*>(QStringLiteral("switch-AskQuitGame"));
             ASSERT_NE(row_switch, nullptr);
             QTest::mouseClick(row_switch, Qt::LeftButton);
         },
         "confirmations-save"},
        {"drone groups saved",
         [&](MainWindowOnTree& f) {
             drone_groups::open_drone_groups(f.view(), account_with_dialogs(f));
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
             ASSERT_TRUE(testing::wait_for_content(*QApplication::activeModalWidget()));
             // Two presses of Next lead to the step with the save button. The dialog and button
             // are looked up anew on each round.
             for (int step = 0; step < 2; ++step)
                 QTest::mouseClick(
                     QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("drone-groups-next")),
                     Qt::LeftButton);
         },
         "drone-groups-save"},
        {"formation preset picked from the editor's menu",
         [&](MainWindowOnTree& f) {
             auto& editor = testing::formation_editor_with_an_edit(f);
             QTest::mouseClick(editor.window()->findChild<QWidget*>(QStringLiteral("add-formation")), Qt::LeftButton);
         },
         "preset-blank",
         {},
         formation_editor},
        {"formations saved to a file from the editor's share menu", open_share_menu, "save-all",
         [](MainWindowOnTree&) { EXPECT_TRUE(testing::cancel_file_prompt()); }, formation_editor},
        {"formations imported from a file by the editor's share menu", open_share_menu, "import-file",
         [](MainWindowOnTree&) { EXPECT_TRUE(testing::cancel_file_prompt()); }, formation_editor},
        {"formation editor closed with unsaved edits, cancelled",
         [&](MainWindowOnTree& f) { testing::formation_editor_with_an_edit(f).window()->close(); },
         "dialog-cancel",
         {},
         formation_editor},
        {"layout editor closed with unsaved edits, cancelled",
         [&](MainWindowOnTree& f) {
             (void)f.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000020",
                                   testing::layout_settings(testing::sample_windows()));
             f.rescan();
             layout_editor::open_layout_editor(f.store(), layout_path(f).string(), "Layout");
             auto& editor = testing::built_editor<layout_editor::LayoutEditor>(f, layout_path(f));
             // The drag starts at the window's centre so that it grabs that window. Moving it 40
             // left and 20 down is the unsaved edit that makes close() ask instead of closing.
             const auto from = testing::window_centre(editor, "bytes:overview");
             testing::drag_on_canvas(editor, from, from + QPoint(-40, 20));
             editor.window()->close();
         },
         "dialog-cancel",
         {},
         [&](MainWindowOnTree& f) -> QWidget& {
             return f.store().editor_window(layout_path(f).string())->findChild<layout_editor::LayoutEditor*>()->face();
         }},
    };
    testing::UrlRecorder browser;
    for (const auto& c : cases) {
        // A case with a button or item runs twice, one without runs once, under Enter in name
        // only: nothing is pressed for it and its trace gets no suffix.
        for (const auto confirm : {Confirm::Enter, Confirm::Click}) {
            // Nothing to confirm: once is enough.
            if (c.confirm == nullptr && confirm == Confirm::Click)
                continue;
            SCOPED_TRACE(std::string(c.name) + (c.confirm == nullptr        ? ""
                                                : confirm == Confirm::Enter ? ", Enter"
                                                                            : ", a click"));
            // Built anew for each run, so that a copied target, an applied backup or an open
            // editor from one run cannot affect the next.
            MainWindowOnTree fixture;
            fixture.window().activateWindow();
            QApplication::setActiveWindow(&fixture.window());
            ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window()));
            c.open(fixture);
            // An ASSERT inside a case's lambda ends only that lambda. Without this check the loop
            // would go on to confirm a dialog that was never properly opened.
            if (::testing::Test::HasFatalFailure())
                return;
            testing::run_queued_work();
            if (c.confirm != nullptr) {
                auto* open = activated_dialog();
                ASSERT_NE(open, nullptr);
                confirm_in(*open, c.confirm, confirm);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            if (c.after)
                c.after(fixture);
            // Comes after `after`, because a prompt has to be answered before the work behind it
            // can end. The focus is judged last, once finished jobs have rebuilt or disabled what
            // they will.
            fixture.finish_jobs();
            expect_focus_in_content_and_space_harmless(c.content ? c.content(fixture) : fixture.view());
        }
    }
}

// A click that changes the content under the focus leaves it in the content: saving an alias (its editor goes) and
// choosing a language in the settings panel (every text is looked up again).
TEST(FocusAfterActions, ClicksThatRebuildTheContentLeaveTheFocusInIt)
{
    for (const auto confirm : {Confirm::Enter, Confirm::Click}) {
        SCOPED_TRACE(confirm == Confirm::Enter ? "alias, Enter" : "alias, a click");
        MainWindowOnTree fixture;
        QApplication::setActiveWindow(&fixture.window());
        file_lists::start_alias_edit(fixture.view(),
                                     fixture.record(fixture.file("Default", SettingsKind::User, "101")));
        testing::run_queued_work();
        auto* input = fixture.window().findChild<QWidget*>(QStringLiteral("alias-input"));
        ASSERT_NE(input, nullptr);
        // The focus starts in the very field that saving removes, so it has to find a new place in
        // the content. `input` is not used again after the save.
        input->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(input, QStringLiteral("Main"));
        if (confirm == Confirm::Enter)
            QTest::keyClick(input, Qt::Key_Return);
        else
            QTest::mouseClick(fixture.window().findChild<QWidget*>(QStringLiteral("alias-save")), Qt::LeftButton);
        fixture.finish_jobs();
        expect_focus_in_content_and_space_harmless(fixture.view());
    }
    // The numbers are the object names of the language chips, 1 for Chinese and 0 for English.
    // Each starts from a new window, and the loop ends on English.
    for (const int language : {1, 0}) {
        SCOPED_TRACE(language == 1 ? "Chinese chosen" : "English chosen");
        MainWindowOnTree fixture;
        QApplication::setActiveWindow(&fixture.window());
        testing::run_queued_work();
        auto* popover = open_settings_panel(fixture);
        ASSERT_NE(popover, nullptr);
        auto* chips = popover->findChild<QWidget*>(QStringLiteral("language"));
        ASSERT_NE(chips, nullptr);
        QTest::mouseClick(chips->findChild<QWidget*>(QString::number(language)), Qt::LeftButton);
        testing::run_queued_work();
        // Checked while the panel is still open, as choosing a language does not close it. No
        // focus at all is accepted here and reads as "nothing"; what must not happen is that it
        // lands on one of the four buttons below.
        auto* focused = QApplication::focusWidget();
        const auto name = focused != nullptr ? focused->objectName().toStdString() : std::string("nothing");
        for (const char* button : {"change-folder", "export-settings", "import-settings", "check-updates"})
            EXPECT_NE(name, button) << "Space would press it";
        // Closed by a click elsewhere, the popover leaves the focus in the content.
        popover->close();
        // Lets the panel's closing take full effect before the common check looks at the main
        // window.
        testing::run_queued_work();
        expect_focus_in_content_and_space_harmless(fixture.view());
    }
}

} // namespace
} // namespace corvel
