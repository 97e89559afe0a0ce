/*
 * Checks the rules for choosing a copy's source and targets on the main view's state alone,
 * without a window. Files and backups are made up in memory, so their paths need not exist. Cases
 * cover adding one file or a whole section, removing and clearing, what the targets zone accepts,
 * when a copy can start, and how the ticks behave when the source changes.
 */
#include "copy/copy_selection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel::main_view {
namespace {

using corvel_core::BackupEntry;
using corvel_core::SettingsFile;
using corvel_core::SettingsKind;

// Builds the path from profile, kind and id, for example
// /eve/settings_Default/core_char_91000001.dat. Targets are told apart by path, so the same id
// under another profile is a different file.
SettingsFile file_of(SettingsKind kind, const std::string& id, const std::string& profile = "/eve/settings_Default")
{
    SettingsFile file;
    file.path = profile + (kind == SettingsKind::User ? "/core_user_" : "/core_char_") + id + ".dat";
    file.id = id;
    file.display_name = id;
    file.kind = kind;
    return file;
}

// Kind and owner go into the path as well as the fields: a user backup of 1001 ends in
// before-raid_user_1001_100.bak. That path differs from the owner's own settings file, so the file
// can be a target of its own backup.
BackupEntry backup_of(SettingsKind kind, const std::string& owner)
{
    BackupEntry backup;
    backup.name = "before-raid";
    backup.key = "before-raid_100";
    backup.path = "/eve/settings_Default/backups/before-raid_" +
                  std::string(kind == SettingsKind::User ? "user" : "char") + "_" + owner + "_100.bak";
    backup.owner_id = owner;
    backup.created = 100;
    backup.kind = kind;
    return backup;
}

// The ids in the order the view holds them, so comparisons check order and duplicates too.
std::vector<std::string> target_ids(const MainViewState& view)
{
    std::vector<std::string> ids;
    for (const auto& target : view.targets())
        ids.push_back(target.id);
    return ids;
}

const SettingsFile char_a = file_of(SettingsKind::Char, "91000001");
const SettingsFile char_b = file_of(SettingsKind::Char, "91000002");
const SettingsFile account_a = file_of(SettingsKind::User, "1001");

TEST(AddTarget, RefusesInOrderAndIgnoresADuplicate)
{
    // refusal and added are separate because a file that is already a target is neither refused
    // nor added again.
    struct Case {
        const char* name;
        std::optional<FileOrBackup> source;
        std::vector<SettingsFile> targets;
        SettingsFile file;
        std::optional<copy::TargetRefusal> refusal;
        bool added;
    };
    const Case cases[] = {
        {"no source", std::nullopt, {}, char_a, copy::TargetRefusal::NoSource, false},
        // The missing source is reported before the kind, and the kind before the file itself.
        {"no source, other kind", std::nullopt, {}, account_a, copy::TargetRefusal::NoSource, false},
        {"other kind", FileOrBackup(char_a), {}, account_a, copy::TargetRefusal::TypeMismatch, false},
        {"the source itself", FileOrBackup(char_a), {}, char_a, copy::TargetRefusal::InvalidTarget, false},
        {"a backup of the file as source",
         FileOrBackup(backup_of(SettingsKind::Char, "91000001")),
         {},
         char_a,
         std::nullopt,
         true},
        {"a backup of the other kind",
         FileOrBackup(backup_of(SettingsKind::User, "1001")),
         {},
         char_a,
         copy::TargetRefusal::TypeMismatch,
         false},
        {"already a target", FileOrBackup(char_a), {char_b}, char_b, std::nullopt, false},
        {"a new target", FileOrBackup(char_a), {}, char_b, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // Each case gets a new view. The source is set before the targets, because setting it
        // removes targets that do not fit and would alter the starting list.
        MainViewState view;
        if (c.source)
            view.set_source(*c.source);
        view.set_targets(c.targets);
        const auto outcome = copy::add_target(view, c.file);
        EXPECT_EQ(outcome.refusal, c.refusal) << c.name;
        EXPECT_EQ(outcome.added, c.added) << c.name;
        // Catches a change the outcome does not report: with one target already there, a duplicate
        // must leave 1 and not 2.
        EXPECT_EQ(view.targets().size(), c.targets.size() + (c.added ? 1u : 0u)) << c.name;
    }
}

TEST(AddAllTargets, AddsTheProfilesFilesOnceSkippingTheSource)
{
    corvel_core::Profile profile{"main",
                                 "/eve/settings_main",
                                 {file_of(SettingsKind::User, "2001", "/eve/settings_main")},
                                 {file_of(SettingsKind::Char, "93", "/eve/settings_main"),
                                  file_of(SettingsKind::Char, "91", "/eve/settings_main"),
                                  file_of(SettingsKind::Char, "92", "/eve/settings_main")}};
    MainViewState view;
    // With no source there is nothing to match the kind against, so the call is refused and the
    // list stays empty.
    EXPECT_EQ(copy::add_all_targets(view, profile, SettingsKind::Char), copy::TargetRefusal::NoSource);
    EXPECT_TRUE(view.targets().empty());

    view.set_source(FileOrBackup(profile.chars[1]));
    // A single file of the other kind is refused with TypeMismatch, but a whole section of it
    // returns no refusal.
    EXPECT_EQ(copy::add_all_targets(view, profile, SettingsKind::User), std::nullopt);
    EXPECT_TRUE(view.targets().empty()) << "a section of the other kind adds nothing, silently";

    view.set_targets({profile.chars[2]});
    EXPECT_EQ(copy::add_all_targets(view, profile, SettingsKind::Char), std::nullopt);
    // 92 was a target already and 91 is the source, so 93 is the one file added, and it goes after
    // 92.
    EXPECT_EQ(target_ids(view), (std::vector<std::string>{"92", "93"})) << "the profile's order, the source left out";
    EXPECT_EQ(copy::add_all_targets(view, profile, SettingsKind::Char), std::nullopt);
    EXPECT_EQ(target_ids(view), (std::vector<std::string>{"92", "93"})) << "pressed twice, added once";
}

TEST(CopySelection, RemovingClearingAndSettingTheSource)
{
    MainViewState view;
    view.set_source(FileOrBackup(char_a));
    // char_b is listed twice on purpose: removing by path must take out both entries and leave
    // 91000003.
    view.set_targets({char_b, file_of(SettingsKind::Char, "91000003"), char_b});
    copy::remove_target(view, char_b.path);
    EXPECT_EQ(target_ids(view), (std::vector<std::string>{"91000003"}));

    // Choosing a target as source takes it off the targets: a copy onto itself would write nothing.
    const auto chosen = view.targets().front();
    // chosen is a copy, because this call takes the entry off the target list and a reference into
    // that list would no longer be valid.
    view.set_source(FileOrBackup(chosen));
    EXPECT_TRUE(view.targets().empty());
    EXPECT_TRUE(copy::is_source_file(view, chosen));
    EXPECT_FALSE(copy::is_target_file(view, chosen));

    // An account source drops the character targets.
    view.set_targets({char_b});
    view.set_source(FileOrBackup(account_a));
    EXPECT_TRUE(view.targets().empty());

    view.set_targets({file_of(SettingsKind::User, "1002")});
    view.clear_source();
    EXPECT_FALSE(view.source());
    EXPECT_EQ(view.targets().size(), 1u) << "clearing the source keeps the targets";
    view.set_targets({});
    EXPECT_TRUE(view.targets().empty());
}

// A file is accepted even with no source, although add_target then refuses it; that way the drop
// goes through and the user can be told why. Backups are turned down whatever their kind.
TEST(CopySelection, TargetsZoneTakesOnlyFilesOfTheSourcesKind)
{
    struct Case {
        const char* name;
        std::optional<FileOrBackup> source;
        FileOrBackup payload;
        bool accepted;
    };
    const Case cases[] = {
        {"a file, no source", std::nullopt, FileOrBackup(char_a), true},
        {"a file of the source's kind", FileOrBackup(char_b), FileOrBackup(char_a), true},
        {"a file of the other kind", FileOrBackup(account_a), FileOrBackup(char_a), false},
        {"a file, backup source of its kind", FileOrBackup(backup_of(SettingsKind::Char, "9")), FileOrBackup(char_a),
         true},
        {"a backup, no source", std::nullopt, FileOrBackup(backup_of(SettingsKind::Char, "9")), false},
        {"a backup of the source's kind", FileOrBackup(char_b), FileOrBackup(backup_of(SettingsKind::Char, "9")),
         false},
    };
    for (const auto& c : cases) {
        MainViewState view;
        if (c.source)
            view.set_source(*c.source);
        EXPECT_EQ(copy::targets_zone_accepts(view, c.payload), c.accepted) << c.name;
    }
}

// Adds one condition at a time, so each check differs from the one before by a single change: no
// source, no targets, ready, already copying.
TEST(CopySelection, CopyNeedsASourceTargetsAndNoRunningCopy)
{
    MainViewState view;
    EXPECT_FALSE(copy::copy_enabled(view));
    view.set_source(FileOrBackup(char_a));
    EXPECT_FALSE(copy::copy_enabled(view));
    view.set_targets({char_b});
    EXPECT_TRUE(copy::copy_enabled(view));
    view.set_copying(true);
    EXPECT_FALSE(copy::copy_enabled(view));
}

// search_history is off by default, so finding it true after two changes of source shows that the
// tick was kept and not reset.
TEST(CopySelection, TicksAreKeptAcrossSourceKinds)
{
    MainViewState view;
    view.set_copy_group("search_history", true);
    view.set_source(FileOrBackup(account_a));
    view.set_source(FileOrBackup(char_a));
    EXPECT_TRUE(view.copy_groups().at("search_history"));
    view.set_copy_group("search_history", false);
    EXPECT_FALSE(view.copy_groups().at("search_history"));
}

} // namespace
} // namespace corvel::main_view
