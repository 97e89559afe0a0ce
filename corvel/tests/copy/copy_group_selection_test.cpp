/*
 * Checks which copy groups apply to an account or a character file, and which of them a copy
 * leaves alone for a given set of ticks. Small helpers build the tick maps and turn the resulting
 * ids into strings, so the tables below can compare plain vectors, order included.
 */
#include "copy/copy_selection.hpp"

#include <corvel_core/copy/copy_groups.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel::copy {
namespace {

using corvel_core::SettingsKind;

// The ids of the groups that stay as they are in the target, copied into owned strings so that a
// failed comparison prints them.
std::vector<std::string> unchecked(SettingsKind kind, const CopyGroupTicks& ticks)
{
    std::vector<std::string> ids;
    for (const auto id : kept_copy_group_ids(kind, ticks))
        ids.emplace_back(id);
    return ids;
}

// Gives every group in the table an explicit true, which also overrides the groups that are off by
// default.
CopyGroupTicks all_ticked()
{
    CopyGroupTicks ticks;
    for (const auto& group : corvel_core::COPY_GROUPS)
        ticks[std::string(group.id)] = true;
    return ticks;
}

// Starts from the default ticks and overwrites just the named ones: {"audio", false} leaves slots
// and search_history unticked as before and adds audio to them.
CopyGroupTicks defaults_with(std::initializer_list<std::pair<const char*, bool>> changes)
{
    auto ticks = corvel_core::default_copy_selection();
    for (const auto& [id, ticked] : changes)
        ticks[id] = ticked;
    return ticks;
}

// The expected order is that of the group table, not of the changes: unticking audio puts it ahead
// of slots and search_history, which are unticked by default.
TEST(NextUncheckedCopyGroup, YieldsTheUntickedGroupsOfTheSourceKindInTableOrder)
{
    struct Case {
        const char* name;
        SettingsKind kind;
        CopyGroupTicks ticks;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"all ticked, account", SettingsKind::User, all_ticked(), {}},
        {"all ticked, character", SettingsKind::Char, all_ticked(), {}},
        {"defaults, account", SettingsKind::User, corvel_core::default_copy_selection(), {"slots", "search_history"}},
        {"defaults, character", SettingsKind::Char, corvel_core::default_copy_selection(), {"search_history"}},
        {"audio unticked", SettingsKind::User, defaults_with({{"audio", false}}), {"audio", "slots", "search_history"}},
        // A character group's tick plays no part in an account copy, and the other way round.
        {"chat unticked, account", SettingsKind::User, defaults_with({{"chat", false}}), {"slots", "search_history"}},
        {"overview unticked, character", SettingsKind::Char, defaults_with({{"overview", false}}), {"search_history"}},
        // Without an entry the copy default decides.
        {"empty map, account", SettingsKind::User, {}, {"slots", "search_history"}},
        {"everything unticked, character",
         SettingsKind::Char,
         defaults_with(
             {{"windows", false}, {"neocom", false}, {"chat", false}, {"infopanels", false}, {"dockpanels", false}}),
         {"windows", "neocom", "chat", "infopanels", "dockpanels", "search_history"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unchecked(c.kind, c.ticks), c.expected) << c.name;
}

// search_history is in both lists, so the two kinds share its tick; the other groups belong to one
// kind each. The vectors pin the order as well as the counts.
TEST(ApplicableCopyGroups, AccountsHaveNineGroupsAndCharactersSix)
{
    std::vector<std::string> account;
    for (const auto& group : applicable_copy_groups(SettingsKind::User))
        account.emplace_back(group.id);
    std::vector<std::string> character;
    for (const auto& group : applicable_copy_groups(SettingsKind::Char))
        character.emplace_back(group.id);
    EXPECT_EQ(account, (std::vector<std::string>{"overview", "probes", "suppress", "audio", "camera_graphics", "market",
                                                 "slots", "tabgroups", "search_history"}));
    EXPECT_EQ(character,
              (std::vector<std::string>{"windows", "neocom", "chat", "infopanels", "dockpanels", "search_history"}));
}

} // namespace
} // namespace corvel::copy
