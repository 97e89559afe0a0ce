/*
 * Pins down the fixed table of copy groups and the functions that read it: lookup by id, which
 * settings kind a group applies to, which settings keys it owns, and what is ticked at first. Most
 * tests walk COPY_GROUPS itself and name the exceptions in the expectation, so a group added to
 * the table is checked against the common rule at once. The key tests use case tables instead,
 * since there the near misses matter as much as the matches.
 */
#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/document.hpp>

#include <gtest/gtest.h>

#include <ranges>
#include <string>
#include <vector>

namespace corvel_core {
namespace {

TEST(CopyGroups, TableHoldsTheFourteenGroupsInTheirFixedOrder)
{
    const std::vector<std::string_view> ids{"overview", "probes",     "suppress",   "audio",         "camera_graphics",
                                            "market",   "slots",      "tabgroups",  "windows",       "neocom",
                                            "chat",     "infopanels", "dockpanels", "search_history"};
    std::vector<std::string_view> actual;
    actual.reserve(COPY_GROUPS.size());
    for (const CopyGroup& group : COPY_GROUPS)
        actual.push_back(group.id);
    // Vector equality covers count, ids and order together, so adding, renaming or moving a group
    // fails here.
    EXPECT_EQ(actual, ids);
}

TEST(CopyGroups, LookupIsExactAndCaseSensitive)
{
    EXPECT_EQ(copy_group("Overview"), nullptr);
    EXPECT_EQ(copy_group("overview "), nullptr);
    EXPECT_EQ(copy_group(""), nullptr);
    // Addresses are compared: the lookup must return the table's own entry, not a copy. Counting
    // from 0, "chat" is entry 10.
    EXPECT_EQ(copy_group("chat"), &COPY_GROUPS[10]);
    for (const CopyGroup& group : COPY_GROUPS)
        EXPECT_EQ(copy_group(group.id), &group) << group.id;
}

TEST(CopyGroups, KindsSplitAccountAndCharacterGroups)
{
    for (const CopyGroup& group : COPY_GROUPS) {
        const bool character_group = group.id == "windows" || group.id == "neocom" || group.id == "chat" ||
                                     group.id == "infopanels" || group.id == "dockpanels";
        const bool both = group.id == "search_history";
        // For search_history character_group is false and both is true, so both lines expect true;
        // every other group applies to exactly one kind.
        EXPECT_EQ(group_applies_to(group, SettingsKind::User), !character_group || both) << group.id;
        EXPECT_EQ(group_applies_to(group, SettingsKind::Char), character_group || both) << group.id;
    }
}

TEST(CopyGroups, OnlySearchHistoryIsNeverShared)
{
    // Comparing two booleans checks both directions: search_history must be Never, and no other
    // group may be.
    for (const CopyGroup& group : COPY_GROUPS)
        EXPECT_EQ(group.share_default == ShareDefault::Never, group.id == "search_history") << group.id;
    EXPECT_EQ(copy_group("market")->share_default, ShareDefault::Unticked);
    EXPECT_EQ(copy_group("chat")->share_default, ShareDefault::Unticked);
    EXPECT_EQ(copy_group("windows")->share_default, ShareDefault::Ticked);
}

struct OwnershipCase {
    std::string_view group;
    std::string_view key;
    bool owned;
};

// Groups may overlap: market_searchText belongs to market and search_history alike, while
// market_orders belongs to market alone.
TEST(CopyGroups, KeysBelongByPrefixInsideUiAndByEqualityAtTopLevel)
{
    const OwnershipCase cases[] = {
        {"probes", "bytes:probescanning.customFormations", true},
        {"probes", "bytes:probescanning.selectedFormationID", true},
        {"probes", "bytes:probescanningX", false},
        {"camera_graphics", "bytes:cameraDistance", true},
        {"camera_graphics", "bytes:CameraDistance", false},
        {"camera_graphics", "bytes:UI_ASTEROID_ICONS", true},
        {"market", "bytes:market_orders", true},
        {"market", "bytes:market_searchText", true},
        {"search_history", "bytes:market_searchText", true},
        {"search_history", "bytes:market_orders", false},
        {"market", "utf8:market_orders", true}, // the type prefix does not count
        {"market", "market_orders", true},      // a key without ':' is its own text
        {"market", "a:b:market_orders", false}, // only the first ':' ends the prefix
        {"overview", "bytes:overview", true},
        {"overview", "utf8:defaultoverview", true},
        {"overview", "overview", true},
        {"overview", "bytes:overviewX", false},
        {"overview", "bytes:overvie", false},
        {"windows", "bytes:windows", true},
        {"dockpanels", "bytes:dockpanels", false},
    };
    // The lookup result is dereferenced unchecked, so each case must name an id that is in the
    // table.
    for (const auto& [group, key, owned] : cases)
        EXPECT_EQ(group_owns_key(*copy_group(group), key), owned) << group << " / " << key;
}

struct UiKeyCase {
    // Order matters here, as the first match wins.
    std::vector<std::string> keys;
    std::string expected;
};

TEST(CopyGroups, UiSectionKeyIsTheFirstKeyWhoseTextIsUi)
{
    // The match comes back with its own type prefix. "a:b:ui" has the text "b:ui", so it falls
    // back to "bytes:ui", as an empty list does.
    const UiKeyCase cases[] = {
        {{"bytes:windows", "bytes:ui", "utf8:ui"}, "bytes:ui"},
        {{"utf8:ui", "bytes:ui"}, "utf8:ui"},
        {{"ui"}, "ui"},
        {{"a:b:ui"}, "bytes:ui"},
        {{"bytes:uix"}, "bytes:ui"},
        {{}, "bytes:ui"},
    };
    for (const auto& [keys, expected] : cases) {
        EXPECT_EQ(ui_section_key(keys), expected);
        // The second case also needs Json to keep insertion order: sorted keys would put
        // "bytes:ui" before "utf8:ui".
        Json root = Json::object();
        for (const std::string& key : keys)
            root[key] = Json::object();
        EXPECT_EQ(root_ui_section_key(root), expected) << root.dump();
    }
    // A root that is not an object gets the fallback, even when it holds a matching string.
    EXPECT_EQ(root_ui_section_key(Json::array({"bytes:ui"})), "bytes:ui");
}

TEST(CopyGroups, DefaultSelectionLeavesOnlySlotsAndSearchHistoryUnticked)
{
    const auto selection = default_copy_selection();
    // Equal sizes plus a successful at() for each id leave no room for an entry outside the table.
    ASSERT_EQ(selection.size(), COPY_GROUPS.size());
    // This is separate from share_default: market and chat are Unticked there but selected here.
    for (const CopyGroup& group : COPY_GROUPS)
        EXPECT_EQ(selection.at(std::string(group.id)), group.id != "slots" && group.id != "search_history") << group.id;
}

} // namespace
} // namespace corvel_core
