#include "backups/backup_actions.hpp"
#include "backups/create_backup.hpp"
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/share_settings.hpp"
#include "corvel/tests/testing/url_recorder.hpp"
#include "desktop/clipboard.hpp"
#include "file_lists/alias_editing.hpp"
#include "main_view/file_or_backup.hpp"
#include "share/share_export_dialog.hpp"
#include "share/share_import_dialog.hpp"
#include "update/update_dialog.hpp"

#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_text.hpp>

#include <QApplication>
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
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&window);
    QTest::qWait(20);
}

// After a dialog or a click, the focus is in the window's content (never on the title bar's buttons), and a stray
// Space there presses nothing that opens anything.
void expect_focus_in_content_and_space_harmless(const MainWindowOnTree& fixture)
{
    auto& window = fixture.window();
    activate_again(window);
    auto* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the window holds no focus, and would hand it to its first button";
    EXPECT_TRUE(fixture.view().isAncestorOf(focused)) << "the focus is on " << focused->objectName().toStdString();
    QTest::keyClick(focused, Qt::Key_Space);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Space on " << focused->objectName().toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Space on " << focused->objectName().toStdString();
    EXPECT_FALSE(window.isMinimized());
    while (auto* popup = QApplication::activePopupWidget())
        popup->close();
    while (auto* open = QApplication::activeModalWidget())
        open->close();
    QTest::qWait(20);
}

QWidget* activated_dialog()
{
    auto* open = QApplication::activeModalWidget();
    if (open != nullptr) {
        open->activateWindow();
        QApplication::setActiveWindow(open);
    }
    return open;
}

// Every dialog of the main window, opened as its row menu or button opens it and confirmed with Enter or a click:
// afterwards the focus is in the content, whether the dialog's opener is still there, was rebuilt, or is disabled
// for lack of work (the copy button once its targets are copied to).
TEST(FocusAfterActions, EveryConfirmedDialogLeavesTheFocusInTheContent)
{
    struct Case {
        const char* name;
        // Opens the dialog (and answers what it asks before it can be confirmed).
        std::function<void(MainWindowOnTree&)> open;
        const char* confirm;
        // Answers what confirming started (a file prompt).
        std::function<void(MainWindowOnTree&)> after{};
    };
    const auto backup = [](MainWindowOnTree& f) {
        return f.backup("named_user_100_" + std::to_string(MainWindowOnTree::now - 7200) + ".bak");
    };
    const auto file = [](MainWindowOnTree& f, const char* profile, const char* id) {
        return f.record(f.file(profile, SettingsKind::User, id));
    };
    const Case cases[] = {
        {"copy settings, its button clicked",
         [&](MainWindowOnTree& f) {
             f.view().set_source(main_view::FileOrBackup(file(f, "Default", "100")));
             f.view().set_targets({file(f, "Default", "101")});
             QTest::qWait(20);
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
             desktop::put_on_clipboard(QString::fromStdString(
                 corvel_core::encode_share_text(corvel_core::build_settings_share(sharer, SettingsKind::Char,
                                                                                  std::vector<std::string>{"windows"},
                                                                                  std::nullopt)
                                                    .value())
                     .value()));
             share::open_share_import_dialog(f.view(), f.record(receiver));
             QTest::qWait(20);
             auto* open = activated_dialog();
             ASSERT_NE(open, nullptr);
             auto* paste = open->findChild<QPushButton*>(QStringLiteral("share-paste"));
             ASSERT_NE(paste, nullptr);
             QTest::mouseClick(paste, Qt::LeftButton);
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
    };
    testing::UrlRecorder browser;
    for (const auto& c : cases) {
        for (const auto confirm : {Confirm::Enter, Confirm::Click}) {
            SCOPED_TRACE(std::string(c.name) + (confirm == Confirm::Enter ? ", Enter" : ", a click"));
            MainWindowOnTree fixture;
            fixture.window().activateWindow();
            QApplication::setActiveWindow(&fixture.window());
            QTest::qWait(20);
            c.open(fixture);
            if (::testing::Test::HasFatalFailure())
                return;
            QTest::qWait(20);
            auto* open = activated_dialog();
            ASSERT_NE(open, nullptr);
            auto* button = open->findChild<QPushButton*>(QString::fromUtf8(c.confirm));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 10000));
            if (confirm == Confirm::Enter) {
                button->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button, Qt::Key_Return);
            }
            else {
                QTest::mouseClick(button, Qt::LeftButton);
            }
            if (c.after)
                c.after(fixture);
            fixture.finish_jobs();
            expect_focus_in_content_and_space_harmless(fixture);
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
        QTest::qWait(20);
        auto* input = fixture.window().findChild<QWidget*>(QStringLiteral("alias-input"));
        ASSERT_NE(input, nullptr);
        input->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(input, QStringLiteral("Main"));
        if (confirm == Confirm::Enter)
            QTest::keyClick(input, Qt::Key_Return);
        else
            QTest::mouseClick(fixture.window().findChild<QWidget*>(QStringLiteral("alias-save")), Qt::LeftButton);
        fixture.finish_jobs();
        expect_focus_in_content_and_space_harmless(fixture);
    }
    for (const int language : {1, 0}) {
        SCOPED_TRACE(language == 1 ? "Chinese chosen" : "English chosen");
        MainWindowOnTree fixture;
        QApplication::setActiveWindow(&fixture.window());
        QTest::qWait(20);
        auto* settings = fixture.window().findChild<QWidget*>(QStringLiteral("settings"));
        ASSERT_NE(settings, nullptr);
        QTest::mouseClick(settings, Qt::LeftButton);
        QTest::qWait(20);
        auto* popover = QApplication::activePopupWidget();
        ASSERT_NE(popover, nullptr);
        auto* chips = popover->findChild<QWidget*>(QStringLiteral("language"));
        ASSERT_NE(chips, nullptr);
        QTest::mouseClick(chips->findChild<QWidget*>(QString::number(language)), Qt::LeftButton);
        QTest::qWait(20);
        auto* focused = QApplication::focusWidget();
        const auto name = focused != nullptr ? focused->objectName().toStdString() : std::string("nothing");
        for (const char* button : {"change-folder", "export-settings", "import-settings", "check-updates"})
            EXPECT_NE(name, button) << "Space would press it";
        // Closed by a click elsewhere, the popover leaves the focus in the content.
        popover->close();
        QTest::qWait(20);
        expect_focus_in_content_and_space_harmless(fixture);
    }
}

} // namespace
} // namespace corvel
