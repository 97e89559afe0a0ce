/*
 * Runs the drone group and confirmation save actions on account 100 of profile Default, then
 * checks what they leave on disk, in the store and in the toasts. A test starts an action through
 * the fixture's view, calls finish_jobs, and then reads the results. Files and toasts carry over
 * from one save to the next within a test, so later steps build on earlier ones and their order
 * matters.
 */
#include "confirmations/save_confirmations.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "drone_groups/save_drone_groups.hpp"
#include "main_view/main_view.hpp"

#include "corvel-core/tests/testing/faulty_file_system.hpp"

#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/sections/name_pattern.hpp>
#include <corvel_core/settings/document.hpp>

#include <gtest/gtest.h>

namespace corvel::main_view {
namespace {

using corvel_core::Json;
using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

class SectionSaves : public ::testing::Test {
protected:
    std::filesystem::path account() const { return fixture_.file("Default", SettingsKind::User, "100"); }
    std::filesystem::path settings_json() const { return corvel_core::app_data_dir() / "settings.json"; }
    Json saved_settings() const { return Json::parse(testing::read_text(settings_json())); }
    // The time part is the fixture's constant now, which makes the name predictable:
    // "pre-confirmations" gives "pre-confirmations_user_100_", then now, then ".bak". The user id
    // is fixed, so this fits account() alone.
    std::string backup_named(const std::string& reason) const
    {
        return reason + "_user_100_" + std::to_string(MainWindowOnTree::now) + ".bak";
    }
    // Looks for one exact name, so false does not mean that the backups folder is empty.
    bool has_backup(const std::string& reason) const
    {
        return std::filesystem::exists(fixture_.backups_folder("Default") / backup_named(reason));
    }
    // The labels of the account's drone groups, as written.
    std::vector<std::string> group_labels() const
    {
        const auto document = corvel_core::decode_settings_file(account());
        std::vector<std::string> labels;
        // An undecodable file gives an empty list, which the size assertions in the tests then
        // report.
        if (!document)
            return labels;
        // The labels are the keys of the object held in element 1 of the stored tuple.
        for (const auto& [key, value] : document->root["bytes:ui"]["bytes:droneBlah2"]["tuple"][1].items())
            labels.push_back(key);
        return labels;
    }

    MainWindowOnTree fixture_;
};

TEST_F(SectionSaves, DroneGroupsKeepTheDefaultPatternOutOfSettingsAndWriteTheTickedGroups)
{
    // Taken before the save, so that an equal backup proves the copy was made ahead of the write.
    const auto before = testing::read_text(account());
    drone_groups::save_drone_groups_action(
        fixture_.view(), {account().string(), {"hornet", "warden"}, std::string(corvel_core::DEFAULT_NAME_PATTERN)});
    fixture_.finish_jobs();
    EXPECT_FALSE(saved_settings().contains("droneGroupPattern"));
    const auto labels = group_labels();
    // Stops here on a wrong count, because the loop below would pass on an empty list.
    ASSERT_EQ(labels.size(), 2u);
    for (const auto& label : labels)
        EXPECT_NE(label.find(" | "), std::string::npos) << label << " is named by the default pattern";
    EXPECT_EQ(testing::read_text(fixture_.backups_folder("Default") / backup_named("pre-drone-groups")), before);
    EXPECT_EQ(fixture_.toasts(),
              std::vector<std::string>{"plain: Drone groups saved / 2 preset group(s) on this account. Drag your "
                                       "drones into them in game."});

    // The second save ticks one group where the first left two, so a count of one shows that the
    // old groups are replaced, not added to. The pattern is no longer the default and must now
    // reach both settings.json and the store's config.
    drone_groups::save_drone_groups_action(fixture_.view(), {account().string(), {"hornet"}, "{name}"});
    fixture_.finish_jobs();
    EXPECT_EQ(saved_settings()["droneGroupPattern"], "{name}");
    EXPECT_EQ(fixture_.store().config().drone_group_pattern, std::optional<std::string>("{name}"));
    ASSERT_EQ(group_labels().size(), 1u);
    EXPECT_EQ(group_labels()[0].find(" | "), std::string::npos);
    EXPECT_EQ(fixture_.toasts().back(),
              "plain: Drone groups saved / 1 preset group(s) on this account. Drag your drones into them in game.");
}

TEST_F(SectionSaves, DroneGroupsFailuresEachEndInTheirOwnToast)
{
    ASSERT_TRUE(fixture_.store().toggle_auto_backup()); // off: no backup either way
    // The error lines are static and may hold some from earlier tests, so the check at the end
    // compares the growth, not the total.
    const auto errors_before = MainWindowOnTree::error_lines().size();
    // Stays in force until the test ends, so the second save below meets the same refusal of
    // settings.json.
    const corvel_core::testing::FaultyFileSystem refused({corvel_core::testing::refused_saving(settings_json())});
    drone_groups::save_drone_groups_action(fixture_.view(), {account().string(), {"hornet"}, "{name}"});
    fixture_.finish_jobs();
    // Guards the two indexed reads below. The refused setting is told first, then the groups' own
    // success.
    ASSERT_EQ(fixture_.toasts().size(), 2u);
    // Just the start is compared, since the rest is the reason for the refusal.
    EXPECT_TRUE(
        fixture_.toasts()[0].starts_with("error: Failed to update setting / " + settings_json().string() + ": "))
        << fixture_.toasts()[0];
    EXPECT_EQ(fixture_.toasts()[1],
              "plain: Drone groups saved / 1 preset group(s) on this account. Drag your drones into them in game.");
    EXPECT_EQ(group_labels().size(), 1u) << "the groups are written all the same";
    EXPECT_FALSE(has_backup("pre-drone-groups"));

    std::filesystem::remove(account());
    drone_groups::save_drone_groups_action(fixture_.view(), {account().string(), {"hornet"}, "{name}"});
    fixture_.finish_jobs();
    EXPECT_EQ(fixture_.toasts().back(),
              "error: Failed to save drone groups / " + account().string() + ": Settings file does not exist");
    // One line comes from the first save, for the refused setting, and two from the second, for
    // the setting again and the missing account: 1 + 2 = 3.
    EXPECT_EQ(MainWindowOnTree::error_lines().size(), errors_before + 3);
}

TEST_F(SectionSaves, ConfirmationsWriteTheSuppressedDialogsAfterABackup)
{
    const auto before = testing::read_text(account());
    confirmations::save_confirmations_action(fixture_.view(), {account().string(), {"AskLogoffGame", "AskQuitGame"}});
    fixture_.finish_jobs();
    const auto suppressed = corvel_core::read_confirmations(account());
    // The value is dereferenced below, so a failed read must end the test here with its reason.
    ASSERT_TRUE(suppressed) << suppressed.error();
    EXPECT_EQ(*suppressed, (std::set<std::string>{"AskLogoffGame", "AskQuitGame"}));
    EXPECT_EQ(testing::read_text(fixture_.backups_folder("Default") / backup_named("pre-confirmations")), before);
    EXPECT_EQ(fixture_.toasts(),
              std::vector<std::string>{"plain: Confirmations saved / 2 dialog(s) suppressed on this account."});

    // An empty set is a valid save that ends in a success toast with a count of 0, not an error.
    confirmations::save_confirmations_action(fixture_.view(), {account().string(), {}});
    fixture_.finish_jobs();
    EXPECT_EQ(fixture_.toasts().back(), "plain: Confirmations saved / 0 dialog(s) suppressed on this account.");
}

TEST_F(SectionSaves, ConfirmationsFailuresShowTheLibrarysText)
{
    const auto errors_before = MainWindowOnTree::error_lines().size();
    confirmations::save_confirmations_action(fixture_.view(), {account().string(), {"NotInTheCatalog"}});
    fixture_.finish_jobs();
    EXPECT_EQ(fixture_.toasts().back(), "error: Failed to save confirmations / " + account().string() +
                                            ": The answer for dialog NotInTheCatalog is not known");
    std::filesystem::remove(account());
    // Nothing is suppressed here, so an unknown dialog cannot be the cause and the missing file
    // alone explains the toast.
    confirmations::save_confirmations_action(fixture_.view(), {account().string(), {}});
    fixture_.finish_jobs();
    EXPECT_EQ(fixture_.toasts().back(),
              "error: Failed to save confirmations / " + account().string() + ": Settings file does not exist");
    // One line for each of the two failed saves.
    EXPECT_EQ(MainWindowOnTree::error_lines().size(), errors_before + 2);
}

} // namespace
} // namespace corvel::main_view
