/*
 * Runs the wizard end to end from an account row's menu and checks the results on disk: the groups
 * in the account's file, the pattern in the settings and one backup.
 */
#include "corvel/tests/testing/account_row_menu.hpp"
#include "drone_groups/drone_groups_dialog.hpp"

#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/settings/config.hpp>

#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvel::drone_groups {
namespace {

using testing::AccountDialogs;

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
    // Padded with spaces on both sides, to show that the settings get the trimmed pattern.
    pattern->setText(QStringLiteral("  {name}[ {dps}] "));
    click(*dialog, QStringLiteral("drone-groups-next"));
    click(*dialog, QStringLiteral("drone-groups-save"));
    // Saving hands the writing to a job, so the files may be read only after this wait. Garde was
    // unticked and Warden ticked, which leaves Hobgoblin and Warden.
    tasks::wait_for_write_jobs();

    EXPECT_EQ(corvel_core::read_drone_groups(path_).value(), (std::set<std::string>{"hobgoblin", "warden"}));
    const auto config = corvel_core::load_config(corvel_core::settings_json_path(f.tree.data_dir()));
    EXPECT_EQ(config.drone_group_pattern, "{name}[ {dps}]");
    EXPECT_EQ(backups_named("pre-drone-groups"), 1u);
}

} // namespace
} // namespace corvel::drone_groups
