/*
 * Decides from a window's base name how the editor presents it: its label, icon, category and
 * whether it belongs to the docked or the in-space view. Most rules test chat windows and name
 * prefixes first, then exact tables, then fall back to a general answer, so an unknown name still
 * gets a result. The order of the tests matters where a name fits several. Two further functions
 * look across all entries, one for the screen size most of them share and one for the tabs of a
 * stack. Nothing here keeps state or changes an entry.
 */
#include "layout_editor/window_rules.hpp"

#include "i18n/i18n.hpp"
#include "ui/plain_labels.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace corvel::layout_editor {
namespace {

using corvel_core::window_key_suffix;

// Each name is also the end of a translation key, so a new one needs a text under
// layoutEditor.windows. Keep the array's size equal to the number of names: a spare slot would
// hold an empty name and match an empty base name.
constexpr std::array<std::string_view, 32> KNOWN_WINDOWS = {"overview",
                                                            "droneview",
                                                            "fleetwindow",
                                                            "selecteditemview",
                                                            "directionalScannerWindow",
                                                            "probeScannerWindow",
                                                            "watchlistpanel",
                                                            "locations",
                                                            "standaloneBookmarkWnd",
                                                            "bookmarkLocationWindow",
                                                            "ActiveShipCargo",
                                                            "InventoryStructure",
                                                            "lobbyWnd",
                                                            "fittingWnd",
                                                            "market",
                                                            "walletWindow",
                                                            "charactersheet",
                                                            "shipInfoWindow",
                                                            "SkillPlanner",
                                                            "MoonScanner",
                                                            "contractdetails",
                                                            "KillReportWnd",
                                                            "MultiBuy",
                                                            "tradeWnd",
                                                            "message",
                                                            "help",
                                                            "mapbrowser",
                                                            "overviewsettings",
                                                            "XmppChatChannels",
                                                            "ChatWindowStack",
                                                            "fpsMonitor2",
                                                            "MapCmdWindow"};

// Searched by window_icon after its chat and prefix rules, so a name starting with "overview",
// "Inventory" or "Station" would have no effect here.
constexpr std::array<std::pair<std::string_view, std::string_view>, 29> NAMED_ICONS = {{
    {"market", "store"},
    {"message", "message-circle"},
    {"lobbyWnd", "building-2"},
    {"repairshop", "building-2"},
    {"MultiBuy", "shopping-cart"},
    {"tradeWnd", "arrow-left-right"},
    {"droneview", "drone"},
    {"locations", "bookmark"},
    {"standaloneBookmarkWnd", "bookmark"},
    {"bookmarkLocationWindow", "map-pin"},
    {"mapbrowser", "map"},
    {"MapCmdWindow", "map"},
    {"solar_system_map_panel", "map"},
    {"fittingWnd", "corvel"},
    {"MoonScanner", "moon"},
    {"fleetwindow", "users"},
    {"fpsMonitor2", "gauge"},
    {"walletWindow", "wallet"},
    {"SkillPlanner", "graduation-cap"},
    {"KillReportWnd", "skull"},
    {"watchlistpanel", "eye"},
    {"charactersheet", "user"},
    {"shipInfoWindow", "info"},
    {"ActiveShipCargo", "package"},
    {"contractdetails", "file-text"},
    {"selecteditemview", "crosshair"},
    {"probeScannerWindow", "scan-search"},
    {"directionalScannerWindow", "radar"},
    {"NotificationSettings", "settings"},
}};

// Compares whole names with case, so "Market" does not match "market".
template <std::size_t N> bool is_one_of(std::string_view name, const std::array<std::string_view, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Used twice: for the Space category and for what is hidden while docked. Adding a name changes
// both.
constexpr std::array<std::string_view, 5> SPACE_TOOLS = {"droneview", "MoonScanner", "selecteditemview",
                                                         "probeScannerWindow", "directionalScannerWindow"};
constexpr std::array<std::string_view, 6> NAVIGATION = {"locations",
                                                        "mapbrowser",
                                                        "MapCmdWindow",
                                                        "standaloneBookmarkWnd",
                                                        "solar_system_map_panel",
                                                        "bookmarkLocationWindow"};
constexpr std::array<std::string_view, 3> SOCIAL = {"fleetwindow", "watchlistpanel", "XmppChatChannels"};
constexpr std::array<std::string_view, 4> INVENTORY = {"lobbyWnd", "fittingWnd", "repairshop", "ActiveShipCargo"};
constexpr std::array<std::string_view, 6> BUSINESS = {"market",   "redeem",       "MultiBuy",
                                                      "tradeWnd", "walletWindow", "contractdetails"};
constexpr std::array<std::string_view, 6> CHARACTER = {"rewardsWnd",    "SkillPlanner",   "careerPortal",
                                                       "KillReportWnd", "charactersheet", "shipInfoWindow"};
// Separate from the categories: tradeWnd is Business and lobbyWnd is Inventory, yet both are
// hidden in space.
constexpr std::array<std::string_view, 6> STATION_ONLY = {"lobbyWnd",     "tradeWnd",     "repairshop",
                                                          "StationItems", "StationShips", "InventoryStructure"};

// The number after "overview_": an optional '+' and digits, at most 2^32 - 1.
std::optional<std::uint32_t> overview_number(std::string_view rest)
{
    // std::from_chars accepts no plus sign, so it is removed first. One is allowed: "+5" gives 5,
    // while "++5" fails the digit check.
    if (rest.starts_with('+'))
        rest.remove_prefix(1);
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Catches overflow: 4294967295 still fits, 4294967296 is out of range and gives no number.
    if (error != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    return value;
}

// One pass in this order, taking each suffix off as often as it repeats: "rewardsWnd" becomes
// "rewards". A name that is nothing but a suffix becomes empty. The result is a view into the
// caller's text and lives no longer than that.
std::string_view strip_suffixes(std::string_view name)
{
    for (const std::string_view suffix : {std::string_view("Wnd"), std::string_view("Window"), std::string_view("_")})
        while (name.ends_with(suffix))
            name.remove_suffix(suffix.size());
    return name;
}

// Makes a readable label from a name without a translation: the first letter is raised, an
// underscore becomes a space, and a later capital becomes a space and a small letter.
// "StationItems" gives "Station items" and "solar_system_map_panel" gives "Solar system map
// panel". An empty name gives an empty label.
QString humanised(std::string_view base_name)
{
    // UCS-4 gives one element per code point, so a character outside the basic plane is not split
    // into surrogates.
    const auto characters = ui::from_utf8(strip_suffixes(base_name)).toUcs4();
    QString label;
    for (qsizetype k = 0; k < characters.size(); ++k) {
        const char32_t c = characters[k];
        // A string rather than a single character, because raising one letter can give several.
        const auto one = QString::fromUcs4(&c, 1);
        if (c == U'_')
            label += QLatin1Char(' ');
        else if (k == 0)
            label += one.toUpper();
        else if (QChar::isUpper(c))
            label += QLatin1Char(' ') + one.toLower();
        else
            label += one;
    }
    return label;
}

bool is_chat_window(const WindowEntry& entry)
{
    return corvel_core::is_chat_stack_or_numbered_key(entry);
}

} // namespace

// The names serve as the end of translation keys and as part of the list's header keys, so
// changing one affects both. The switch has no default, which lets a compiler warn of a category
// left out; the return after it covers Other.
std::string_view category_name(WindowCategory category)
{
    switch (category) {
    case WindowCategory::Space:
        return "space";
    case WindowCategory::Navigation:
        return "navigation";
    case WindowCategory::Social:
        return "social";
    case WindowCategory::Inventory:
        return "inventory";
    case WindowCategory::Business:
        return "business";
    case WindowCategory::Character:
        return "character";
    case WindowCategory::Other:
        break;
    }
    return "other";
}

// Tries the exact names first, then numbered overviews, then chat channels, and last derives a
// label from the name itself.
QString window_display_name(std::string_view base_name)
{
    if (is_one_of(base_name, KNOWN_WINDOWS))
        return translate("layoutEditor.windows." + std::string(base_name));
    // The 9 is the length of "overview_". Stored numbers start at 0 and shown ones at 1, so
    // "overview_4" shows 5. The sum is made in 64 bits, as 4294967295 + 1 would wrap to 0 in 32.
    // Without a valid number the name falls through: "overview_abc" becomes "Overview abc".
    if (base_name.starts_with("overview_"))
        if (const auto number = overview_number(base_name.substr(9)))
            return translate("layoutEditor.overviewN",
                             {{"n", QString::number(static_cast<std::uint64_t>(*number) + 1)}});
    // The 12 is the length of "chatchannel_". Channels other than the four named ones share one
    // text, so their own key does not appear in the label.
    if (base_name.starts_with("chatchannel_")) {
        const auto channel = base_name.substr(12);
        if (channel == "corp" || channel == "alliance" || channel == "local" || channel == "fleet")
            return translate("layoutEditor.chat." + std::string(channel));
        return translate("layoutEditor.chat.player");
    }
    return humanised(base_name);
}

// A chat window that holds tabs is named after them, in the order of the entries and joined by a
// middle dot; one without tabs keeps its own name. ChatWindowStack is left out and shows its
// translated name even when it has tabs.
QString entry_label(const WindowEntry& entry, const Entries& entries)
{
    const auto base_name = window_key_suffix(entry);
    if (is_chat_window(entry) && base_name != "ChatWindowStack") {
        const auto members = stack_members(entries, entry.id);
        if (!members.empty()) {
            QString label;
            for (const auto* member : members) {
                if (!label.isEmpty())
                    label += QStringLiteral(" \u00b7 ");
                label += window_display_name(window_key_suffix(*member));
            }
            return label;
        }
    }
    return window_display_name(base_name);
}

// The views returned point to string literals, so they stay valid without an owner.
std::string_view window_icon(const WindowEntry& entry)
{
    const auto name = window_key_suffix(entry);
    if (is_chat_window(entry) || name.starts_with("chatchannel_") || name == "XmppChatChannels")
        return "message-square";
    // Has to come before the prefix test below, which would match this name too and give it the
    // filter icon.
    if (name == "overviewsettings")
        return "settings";
    if (name.starts_with("overview"))
        return "list-filter";
    if (name.starts_with("Inventory") || name.starts_with("Station"))
        return "warehouse";
    for (const auto& [window, icon] : NAMED_ICONS)
        if (window == name)
            return icon;
    return "app-window";
}

// The prefix tests come before the tables, so InventoryStructure and StationItems need no entry in
// INVENTORY. Unlike window_icon, this makes no exception for overviewsettings, which counts as
// Space through its prefix.
WindowCategory window_category(const WindowEntry& entry)
{
    const auto name = window_key_suffix(entry);
    if (is_chat_window(entry) || name.starts_with("chatchannel_"))
        return WindowCategory::Social;
    if (name.starts_with("overview"))
        return WindowCategory::Space;
    if (name.starts_with("Inventory") || name.starts_with("Station"))
        return WindowCategory::Inventory;
    if (is_one_of(name, SPACE_TOOLS))
        return WindowCategory::Space;
    if (is_one_of(name, NAVIGATION))
        return WindowCategory::Navigation;
    if (is_one_of(name, SOCIAL))
        return WindowCategory::Social;
    if (is_one_of(name, INVENTORY))
        return WindowCategory::Inventory;
    if (is_one_of(name, BUSINESS))
        return WindowCategory::Business;
    if (is_one_of(name, CHARACTER))
        return WindowCategory::Character;
    return WindowCategory::Other;
}

// Hides what has no place in the given state and shows the rest, unknown names included. The
// overview is matched exactly or with its underscore, so overviewsettings stays visible while
// docked. InventoryStation is matched as a prefix, which also covers names with something after
// it.
bool visible_at_location(bool docked, const WindowEntry& entry)
{
    const auto name = window_key_suffix(entry);
    if (docked)
        return !(name == "overview" || name.starts_with("overview_") || is_one_of(name, SPACE_TOOLS));
    return !(is_one_of(name, STATION_ONLY) || name.starts_with("InventoryStation"));
}

// Takes the size that the most entries were saved with; those without geometry or with a size that
// is not positive have no vote. With no votes the result is a default ScreenSize.
ScreenSize layout_screen_size(const Entries& entries)
{
    std::map<std::pair<std::int64_t, std::int64_t>, std::uint64_t> counts;
    for (const auto& entry : entries)
        if (entry.has_geometry && entry.screen_w > 0 && entry.screen_h > 0)
            ++counts[{entry.screen_w, entry.screen_h}];
    if (counts.empty())
        return {};
    // Comparing the count first and the size second settles ties the same way each time: two
    // entries at 1920x1080 and two at 2560x1440 give 2560x1440, the wider one, and equal widths go
    // by height.
    const auto best = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return std::tie(a.second, a.first) < std::tie(b.second, b.first);
    });
    return {best->first.first, best->first.second};
}

// Returns the entries that name key as their stack, in entry order, or nothing when there are
// none. The pointers lead into entries, so they must not outlive it or a change that moves its
// elements.
std::vector<const WindowEntry*> stack_members(const Entries& entries, std::string_view key)
{
    std::vector<const WindowEntry*> members;
    for (const auto& entry : entries)
        if (entry.stack && *entry.stack == key)
            members.push_back(&entry);
    return members;
}

} // namespace corvel::layout_editor
