#include "confirmations/confirmations_dialog.hpp"
#include "drone_groups/drone_groups_dialog.hpp"
#include "file_lists/row_menus.hpp"
#include "support/main_window_fixture.hpp"
#include "tasks/background_job.hpp"
#include "ui/switch.hpp"

#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/sections/name_pattern.hpp>
#include <corvel_core/settings/config.hpp>
#include <corvel_core/support/platform.hpp>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// An account's drone groups and suppressed dialogs, opened from the real row menu of a scanned account file,
// edited and saved into the file.
namespace corvel::main_window {
namespace {

using corvel_core::Json;
using corvel_core::SettingsKind;

Json account_settings()
{
    const auto group = [](std::string_view label, Json drones) {
        return corvel_core::build_group_entry({100, std::move(drones), std::string(label), "bytes:1"});
    };
    const auto entry = [](Json answer) { return Json{{"tuple", Json::array({"long:5", std::move(answer)})}}; };
    return Json{
        {"bytes:ui",
         Json{{"bytes:droneBlah2",
               Json{{"tuple", Json::array({"long:5", Json{{"utf8:Hobgoblin", group("Hobgoblin", Json::array({1, 2}))},
                                                          {"utf8:Garde", group("Garde", Json::array())}}})}}}}},
        {"bytes:suppress", Json{{"bytes:suppress.AskLogoffGame", entry(6)},
                                {"bytes:suppress.CourierUndockMissingCargo", entry(6)},
                                {"bytes:suppress.Unknown_Key", entry(1)},
                                {"bytes:suppress.AskQuitGame", entry(false)}}}};
}

class AccountDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = f.tree.add_file(testing::TRANQUILITY, "Default", SettingsKind::User, "1001", account_settings());
        f.open_window();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.store->scan() != nullptr && !f.store->loading(); }, 10000));
    }

    void TearDown() override { tasks::wait_for_write_jobs(); }

    // Opens the account row's menu and clicks the item `label`.
    void choose_from_row_menu(const QString& label)
    {
        const auto scan = f.store->scan();
        const corvel_core::SettingsFile* file = nullptr;
        for (const auto& server : scan->servers)
            for (const auto& profile : server.profiles)
                for (const auto& account : profile.users)
                    if (account.id == "1001")
                        file = &account;
        ASSERT_NE(file, nullptr);
        QMenu menu;
        file_row_menu(menu, {*file, &f.view(), scan});
        QAction* item = nullptr;
        for (auto* action : menu.actions())
            if (action->text() == label)
                item = action;
        ASSERT_NE(item, nullptr) << label.toStdString();
        item->trigger();
    }

    template <class Dialog> Dialog* wait_for_dialog()
    {
        Dialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) != nullptr; }, 10000));
        return dialog;
    }

    static void click(QWidget& dialog, const QString& name)
    {
        auto* widget = dialog.findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
    }

    std::size_t backups_named(std::string_view reason) const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path() / "backups"))
            count += entry.path().filename().string().starts_with(reason) ? 1 : 0;
        return count;
    }

    testing::MainWindowFixture f;
    std::filesystem::path path_;
};

TEST_F(AccountDialogs, DroneGroupsFromTheMenuAreWrittenWithThePatternAndABackup)
{
    choose_from_row_menu(QStringLiteral("Drone groups"));
    auto* dialog = wait_for_dialog<drone_groups::DroneGroupsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selected(), (std::set<std::string>{"garde", "hobgoblin"}));
    click(*dialog, QStringLiteral("drone-tile-warden"));
    click(*dialog, QStringLiteral("drone-tile-garde"));
    click(*dialog, QStringLiteral("drone-groups-next"));
    auto* pattern = dialog->findChild<QLineEdit*>(QStringLiteral("drone-pattern"));
    pattern->setText(QStringLiteral("  {name}[ {dps}] "));
    click(*dialog, QStringLiteral("drone-groups-next"));
    click(*dialog, QStringLiteral("drone-groups-save"));
    tasks::wait_for_write_jobs();

    EXPECT_EQ(corvel_core::read_drone_groups(path_).value(), (std::set<std::string>{"hobgoblin", "warden"}));
    const auto config = corvel_core::load_config(corvel_core::settings_json_path(f.tree.data_dir()));
    EXPECT_EQ(config.drone_group_pattern, "{name}[ {dps}]");
    EXPECT_EQ(backups_named("pre-drone-groups"), 1u);
}

TEST_F(AccountDialogs, ConfirmationsFromTheMenuListTheFileAndSaveTheSwitchedSet)
{
    choose_from_row_menu(QStringLiteral("Confirmations"));
    auto* dialog = wait_for_dialog<confirmations::ConfirmationsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("confirmations-summary"))->text(),
              QStringLiteral("3 suppressed"));
    for (const char* chip : {"all", "question", "warning", "notice", "other"})
        EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("confirmations-nav-") + chip), nullptr) << chip;
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("confirmations-nav-welcome")), nullptr);
    // Rows are built as they come into view: each is sought by its key, as a player would.
    const auto search_for = [&](const QString& key) {
        auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("confirmations-search"));
        search->clear();
        QTest::keyClicks(search, key);
    };
    search_for(QStringLiteral("CourierUndockMissingCargo"));
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("confirmation-CourierUndockMissingCargo")), nullptr);
    search_for(QStringLiteral("AskQuitGame"));
    click(*dialog, QStringLiteral("switch-AskQuitGame"));
    search_for(QStringLiteral("Unknown_Key"));
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("confirmation-Unknown_Key")), nullptr);
    click(*dialog, QStringLiteral("switch-Unknown_Key"));
    click(*dialog, QStringLiteral("confirmations-save"));
    tasks::wait_for_write_jobs();
    EXPECT_EQ(corvel_core::read_confirmations(path_).value(),
              (std::set<std::string>{"AskLogoffGame", "AskQuitGame", "CourierUndockMissingCargo"}));
    EXPECT_EQ(backups_named("pre-confirmations"), 1u);
}

} // namespace
} // namespace corvel::main_window
