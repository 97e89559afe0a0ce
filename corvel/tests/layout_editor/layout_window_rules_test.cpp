/*
 * Checks the rules that turn window entries into what the layout editor shows: a label, an icon, a
 * category, visibility in space or docked, the layout's screen size, and the order of listed and
 * drawn windows. Entries come from two small helpers, so a test states just the properties it is
 * about. Rules that depend on other windows, such as a stack's label or the filters, take the
 * whole vector. The filters answer with indices into that vector, so its order is part of each
 * expected result.
 */
#include "i18n/i18n.hpp"
#include "layout_editor/window_filters.hpp"
#include "layout_editor/window_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel::layout_editor {
namespace {

// The defaults describe an open window with geometry, which the filters accept unless the id or a
// changed field says otherwise. The zero screen size stands for an entry that records none.
WindowEntry window(std::string id, std::int64_t screen_w = 0, std::int64_t screen_h = 0)
{
    WindowEntry entry;
    entry.id = std::move(id);
    entry.has_geometry = true;
    entry.width = 300;
    entry.height = 200;
    entry.screen_w = screen_w;
    entry.screen_h = screen_h;
    entry.open = true;
    return entry;
}

WindowEntry stacked(std::string id, std::string stack)
{
    // The stack field takes the container's full id, with its "bytes:" prefix, because membership
    // is found by comparing it with another entry's id.
    auto entry = window(std::move(id));
    entry.stack = std::move(stack);
    return entry;
}

TEST(WindowDisplayName, LabelsKnownNumberedChatAndHumanisedNames)
{
    // A numeric suffix is counted from zero and shown from one, so "overview_2" gives 3, and "007"
    // gives 8. The value 4294967295 must still gain one without wrapping to 0. A minus sign is not
    // read as a number, though a plus sign is. Unknown names are split into words and lose a final
    // "Window" or "Wnd": "agentWindow" becomes "Agent", and "Wnd" alone leaves nothing. In
    // "foo_barWindow_" the underscore comes last, so the word stays.
    const std::pair<const char*, const char*> cases[] = {
        {"overview", "Overview"},
        {"directionalScannerWindow", "Directional scanner"},
        {"overview_2", "Overview 3"},
        {"overview_+4", "Overview 5"},
        {"overview_007", "Overview 8"},
        {"overview_4294967295", "Overview 4294967296"},
        {"overview_4294967296", "Overview 4294967296"}, // beyond 32 bits: humanised, digits kept
        {"overview_-1", "Overview -1"},
        {"overview_", "Overview"},
        {"overviewsettings", "Overview settings"},
        {"chatchannel_corp", "Corp chat"},
        {"chatchannel_local", "Local"},
        {"chatchannel_", "Chat channel"},
        {"chatchannel_1234", "Chat channel"},
        {"agentWindow", "Agent"},
        {"ShipTreeWnd", "Ship tree"},
        {"foo_barWindow_", "Foo bar window"},
        {"my__thing", "My  thing"},
        {"Window_", "Window"},
        {"Wnd", ""},
        {"x2Go", "X2 go"},
        {"Overview", "Overview"},
        {"\u00dfeta", "SSeta"}, // the full upper-case mapping may give more than one character
    };
    for (const auto& [base_name, label] : cases)
        EXPECT_EQ(window_display_name(base_name).toStdString(), label) << base_name;
}

TEST(WindowDisplayName, NumberedStackTakesItsMembersLabels)
{
    // Covers a numbered stack with two members, a numbered one without members, and a named stack
    // with one member.
    const std::vector entries = {
        window("bytes:1"), stacked("bytes:overview", "bytes:1"), stacked("bytes:droneview", "bytes:1"),
        window("bytes:2"), window("bytes:ChatWindowStack"),      stacked("bytes:market", "bytes:ChatWindowStack")};
    // The labels are joined in entry order; sorting them would put Drones first.
    EXPECT_EQ(entry_label(entries[0], entries).toStdString(), "Overview \u00b7 Drones");
    // Without members there are no labels to join, so the number itself remains.
    EXPECT_EQ(entry_label(entries[3], entries).toStdString(), "2");
    // A named stack keeps its own label even though the market window is its member.
    EXPECT_EQ(entry_label(entries[4], entries).toStdString(), "Chat");
    // The id has no prefix and the entry is not in the vector; the label must come from the id
    // alone.
    EXPECT_EQ(entry_label(window("plainkey"), entries).toStdString(), "Plainkey");
}

TEST(WindowClassification, IconCategoryAndLocationFollowTheBaseName)
{
    struct Case {
        const char* id;
        const char* icon;
        WindowCategory category;
        bool in_space;
        bool docked;
    };
    // Matching is case-sensitive and differs per name: "overview_" is treated as the overview,
    // while "Overview" falls through to Other and "overviewsettings" gets its own icon.
    // "StationItems" is hidden in space, but "Station" and "StationFoo" are not, so a bare
    // "Station" prefix decides the icon and not the location.
    const Case cases[] = {
        {"bytes:1", "message-square", WindowCategory::Social, true, true},
        {"bytes:chatchannel_corp", "message-square", WindowCategory::Social, true, true},
        {"bytes:XmppChatChannels", "message-square", WindowCategory::Social, true, true},
        {"bytes:overviewsettings", "settings", WindowCategory::Space, true, true},
        {"bytes:overview", "list-filter", WindowCategory::Space, true, false},
        {"bytes:overview_", "list-filter", WindowCategory::Space, true, false},
        {"bytes:Overview", "app-window", WindowCategory::Other, true, true},
        {"bytes:Station", "warehouse", WindowCategory::Inventory, true, true},
        {"bytes:StationFoo", "warehouse", WindowCategory::Inventory, true, true},
        {"bytes:StationItems", "warehouse", WindowCategory::Inventory, false, true},
        {"bytes:InventoryStationContainer", "warehouse", WindowCategory::Inventory, false, true},
        {"bytes:InventoryStructure", "warehouse", WindowCategory::Inventory, false, true},
        {"bytes:droneview", "drone", WindowCategory::Space, true, false},
        {"bytes:directionalScannerWindow", "radar", WindowCategory::Space, true, false},
        {"bytes:locations", "bookmark", WindowCategory::Navigation, true, true},
        {"bytes:fleetwindow", "users", WindowCategory::Social, true, true},
        {"bytes:lobbyWnd", "building-2", WindowCategory::Inventory, false, true},
        {"bytes:fittingWnd", "corvel", WindowCategory::Inventory, true, true},
        {"bytes:tradeWnd", "arrow-left-right", WindowCategory::Business, false, true},
        {"bytes:redeem", "app-window", WindowCategory::Business, true, true},
        {"bytes:SkillPlanner", "graduation-cap", WindowCategory::Character, true, true},
        {"bytes:NotificationSettings", "settings", WindowCategory::Other, true, true},
        {"nocolon", "app-window", WindowCategory::Other, true, true},
    };
    for (const auto& c : cases) {
        const auto entry = window(c.id);
        EXPECT_EQ(window_icon(entry), c.icon) << c.id;
        EXPECT_EQ(window_category(entry), c.category) << c.id;
        // The first argument is true when docked, so false asks about being in space.
        EXPECT_EQ(visible_at_location(false, entry), c.in_space) << c.id;
        EXPECT_EQ(visible_at_location(true, entry), c.docked) << c.id;
    }
}

TEST(LayoutScreenSize, MostFrequentRecordedSizeWithTiesToTheLargerOne)
{
    // With nothing to count, the fallback is 1920 by 1080.
    EXPECT_EQ(layout_screen_size({}), (ScreenSize{1920, 1080}));
    auto no_geometry = window("bytes:a", 3840, 2160);
    no_geometry.has_geometry = false;
    // Both 1920x1200 and 2560x1440 occur twice, and the tie goes to the larger. The two entries
    // without geometry carry 3840x2160, which would win that tie if they were counted.
    const std::vector entries = {window("bytes:a", 1920, 1200),
                                 window("bytes:b", 2560, 1440),
                                 window("bytes:c", 1920, 1200),
                                 window("bytes:d", 2560, 1440),
                                 window("bytes:e", 0, 0),
                                 window("bytes:f", 5000, 0),
                                 no_geometry,
                                 no_geometry};
    EXPECT_EQ(layout_screen_size(entries), (ScreenSize{2560, 1440}));
    // The reversed order must give the same answer, so the tie is not settled by which size was
    // met first.
    const std::vector reversed(entries.rbegin(), entries.rend());
    EXPECT_EQ(layout_screen_size(reversed), (ScreenSize{2560, 1440}));
    // The widths are equal here, so the height settles the tie.
    EXPECT_EQ(layout_screen_size({window("bytes:a", 1920, 1080), window("bytes:b", 1920, 1200)}),
              (ScreenSize{1920, 1200}));
}

TEST(WindowFilters, CanvasAndListShowPlaceableWindowsInTheirOrder)
{
    auto closed = window("bytes:market");
    closed.open = false;
    auto no_geometry = window("bytes:help");
    no_geometry.has_geometry = false;
    const std::vector entries = {
        window("bytes:1"),                             // 0: chat container without members
        window("bytes:2"),                             // 1: chat container with a member
        stacked("bytes:chatchannel_local", "bytes:2"), // 2: stacked
        closed,                                        // 3
        window("bytes:overview"),                      // 4
        no_geometry,                                   // 5
        window("bytes:lobbyWnd"),                      // 6: station only
    };
    // Index 0 has no members, 2 is shown through its stack, 5 has no geometry and 6 exists only
    // when docked. The closed window stays in the list.
    EXPECT_EQ(listed_windows(entries, false), (std::vector<std::size_t>{1, 3, 4}));
    // Docking swaps the overview for the lobby and leaves the rest as it was.
    EXPECT_EQ(listed_windows(entries, true), (std::vector<std::size_t>{1, 3, 6}));
    // The first flag lets closed windows in, so with it off index 3 is missing here.
    EXPECT_EQ(drawn_windows(entries, {false, false}, std::nullopt), (std::vector<std::size_t>{1, 4}));
    // Closed windows first, the selected one last of its group.
    EXPECT_EQ(drawn_windows(entries, {true, false}, std::string("bytes:2")), (std::vector<std::size_t>{3, 4, 1}));
    // The selected market window is alone in the closed group, so it stays ahead of the open ones,
    // which keep entry order.
    EXPECT_EQ(drawn_windows(entries, {true, false}, std::string("bytes:market")), (std::vector<std::size_t>{3, 1, 4}));
}

} // namespace
} // namespace corvel::layout_editor
