#include "copy/copy_selection.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/main_window_fixture.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "main_view/main_view.hpp"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Pictures of the main window: the Backups tab sorted by name with two backups ticked and one as the source, the
// Tranquility tab with the line naming an older install folder passed over, and the empty state with the reason its
// folder showed nothing, in both themes and both languages. Nothing is fetched from the network.
namespace corvel::main_view {
namespace {

class MainWindowScreenshots : public testing::ScreenshotTest {
protected:
    void SetUp() override
    {
        ScreenshotTest::SetUp();
        apply_look();
    }

    void wait_for_scan()
    {
        ASSERT_EVENTUALLY_WITHIN(f.store->scan() && !f.store->loading(), 10000);
        QCoreApplication::processEvents();
    }

    testing::MainWindowFixture f;
};

TEST_P(MainWindowScreenshots, BackupsTab)
{
    f.build_realistic_root();
    f.open_window();
    wait_for_scan();
    ASSERT_EVENTUALLY_WITHIN(f.store->portrait("90000001").has_value(), 10000);
    auto& view = f.view();
    (void)view.select_server_tab(ServerTab::Backups);
    view.toggle_backup_sort(SortColumn::Name);
    const auto backups = testing::eight_backups();
    view.toggle_backup_selected(f.backup_path(backups[2]).string(), true);
    view.toggle_backup_selected(f.backup_path(backups[4]).string(), true);
    for (const auto& backup : f.store->scan()->backups)
        if (backup.path == f.backup_path(backups[5]).string())
            view.set_source(FileOrBackup(backup));
    view.sync();
    testing::save_screenshot(*f.window, file("main-window-backups"));
}

TEST_P(MainWindowScreenshots, TranquilityTabNamingAnOlderInstallFolder)
{
    f.build_realistic_root();
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::days(2284);
    for (const char* id : {"5001", "5002", "5003"})
        std::filesystem::last_write_time(
            f.tree.add_file("c_ccp_eve_tq_tranquility", "Default", corvel_core::SettingsKind::User, id), long_ago);
    f.open_window();
    wait_for_scan();
    ASSERT_EVENTUALLY_WITHIN(f.store->portrait("90000001").has_value(), 10000);
    testing::save_screenshot(*f.window, file("main-window-older-install"));
}

// A backup owner with a 90-character alias: the backup's name and place stay readable.
TEST_P(MainWindowScreenshots, BackupsTabWithALongOwnerAlias)
{
    f.build_realistic_root();
    f.set_alias("1001", std::string("Main account of the corporation's logistics wing, kept for the jump freighter "
                                    "alts ")
                            .substr(0, 90));
    f.open_window();
    wait_for_scan();
    (void)f.view().select_server_tab(ServerTab::Backups);
    f.view().sync();
    testing::save_screenshot(*f.window, file("main-window-long-owner-alias"));
}

// Backups with long names on the narrowest window (1600 x 1000 at 200 % less a 48 px task bar): each name, owner and
// place ends in "…" before the age, a blank between them.
TEST_P(MainWindowScreenshots, BackupsTabWithLongNamesOnAScreenAtTwiceTheScale)
{
    auto backups = testing::eight_backups();
    backups.push_back({"Before the fleet moved its jump freighters to the new staging system",
                       corvel_core::SettingsKind::User, "1001", 2 * 86400});
    backups.push_back({"Tranquility main before the patch", corvel_core::SettingsKind::Char, "90000001", 3 * 86400});
    f.build_realistic_root(backups);
    const testing::ScopedScreenArea area(QRect(0, 0, 800, 476));
    f.open_window(std::nullopt);
    wait_for_scan();
    (void)f.view().select_server_tab(ServerTab::Backups);
    f.view().sync();
    testing::save_screenshot(*f.window, file("main-window-backups-long-names-scale2"));
}

// A file row's menu with "Restore from backup" open on a backup whose name is longer than the screen has room for
// beside the menu: the submenu opens beside it, its item elided in the middle, its age kept.
TEST_P(MainWindowScreenshots, RestoreSubmenuOfALongBackupName)
{
    auto backups = testing::eight_backups();
    backups.push_back(
        {"Before the fleet moved its jump freighters and every alt to the new staging system in the south",
         corvel_core::SettingsKind::User, "1001", 2 * 86400});
    f.build_realistic_root(backups);
    // The offscreen screen, 800 x 600, which menus are placed on.
    const testing::ScopedScreenArea area(QRect(0, 0, 800, 600));
    f.open_window(std::nullopt);
    wait_for_scan();
    QString button_name;
    for (const auto& server : f.store->scan()->servers)
        for (const auto& profile : server.profiles)
            for (const auto& account : profile.users)
                if (account.id == "1001" && profile.name == "Default")
                    button_name = QString::fromStdString(account.path + ":menu");
    auto* button = f.window->findChild<QWidget*>(button_name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* restore = nullptr;
    for (auto* action : menu->actions())
        if (action->menu() != nullptr)
            restore = action;
    ASSERT_NE(restore, nullptr);
    menu->setActiveAction(restore);
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return restore->menu()->isVisible(); }));
    testing::save_composed_screenshot(*f.window, {menu, restore->menu()}, file("restore-submenu-long-name"));
    menu->close();
}

// The window on a 1024 x 576 free area (1280 x 720 at a 1.25 scale): it opens smaller and wholly on the screen.
TEST_P(MainWindowScreenshots, OnASmallScaledScreen)
{
    f.build_realistic_root();
    const testing::ScopedScreenArea area(QRect(0, 0, 1024, 576));
    f.open_window(std::nullopt);
    wait_for_scan();
    ASSERT_EVENTUALLY_WITHIN(f.store->portrait("90000001").has_value(), 10000);
    EXPECT_TRUE(QRect(0, 0, 1024, 576).contains(f.window->geometry()));
    testing::save_screenshot(*f.window, file("main-window-small-screen"));
}

// 1600 x 1000 at 200 % less a 48 px task bar: every server's tab and a long profile name on the narrowest window.
TEST_P(MainWindowScreenshots, OnAScreenAtTwiceTheScale)
{
    f.build_realistic_root();
    f.tree.add_file("c_eve_sharedcache_thunderdome", "Default", corvel_core::SettingsKind::User, "6001");
    f.tree.add_file(testing::TRANQUILITY, "Logistics wing and the jump freighter alts", corvel_core::SettingsKind::User,
                    "1003");
    const QRect screen(0, 0, 800, 476);
    const testing::ScopedScreenArea area(screen);
    f.open_window(std::nullopt);
    wait_for_scan();
    ASSERT_EVENTUALLY_WITHIN(f.store->portrait("90000001").has_value(), 10000);
    EXPECT_TRUE(screen.contains(f.window->geometry()));
    testing::save_screenshot(*f.window, file("main-window-scale-2"));
}

// The copy panel on the same narrowest window, a character as the source and another as the target: the list of
// groups scrolls, the note below it keeps its own place.
TEST_P(MainWindowScreenshots, CopyPanelOfACharacterOnAScreenAtTwiceTheScale)
{
    f.build_realistic_root();
    const testing::ScopedScreenArea area(QRect(0, 0, 800, 476));
    f.open_window(std::nullopt);
    wait_for_scan();
    std::vector<corvel_core::SettingsFile> chars;
    for (const auto& server : f.store->scan()->servers)
        for (const auto& profile : server.profiles)
            chars.insert(chars.end(), profile.chars.begin(), profile.chars.end());
    ASSERT_GE(chars.size(), 2u);
    f.view().set_source(FileOrBackup(chars[0]));
    (void)copy::add_target(f.view(), chars[1]);
    f.view().sync();
    testing::save_screenshot(*f.window, file("main-window-copy-panel-scale-2"));
}

TEST_P(MainWindowScreenshots, EmptyState)
{
    f.open_window();
    wait_for_scan();
    testing::save_screenshot(*f.window, file("main-window-empty"));
}

INSTANTIATE_TEST_SUITE_P(Looks, MainWindowScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel::main_view
