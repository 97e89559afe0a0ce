/*
 * Holds a fixed table of copy groups and the lookups that match settings keys and settings kinds
 * against it. A group's patterns are prefixes when its entries live inside the ui section, and
 * whole names when it covers top-level sections. Matching works on a key's text as key_text gives
 * it, not on the stored key. The group pointers handed out point into the table itself, so callers
 * compare and keep them without owning anything.
 */
#include <corvel_core/copy/copy_groups.hpp>

#include <corvel_core/settings/document.hpp>

#include <keelcodec/json.hpp>

#include <algorithm>

namespace corvel_core {
namespace {

constexpr SettingsKind user_only[] = {SettingsKind::User};
constexpr SettingsKind char_only[] = {SettingsKind::Char};
constexpr SettingsKind both_kinds[] = {SettingsKind::User, SettingsKind::Char};

// This group is not in the ui section, so its patterns must equal the whole key text; "overview"
// does not cover "defaultoverview", which is why both are listed.
constexpr std::string_view overview_patterns[] = {"overview", "defaultoverview"};
constexpr std::string_view probes_patterns[] = {"probescanning."};
constexpr std::string_view suppress_patterns[] = {"suppress"};
constexpr std::string_view audio_patterns[] = {"audio"};
// These are case-sensitive prefixes, not substrings: "camera" matches any text starting that way,
// but not "offsetUIwithCamera" or "invertCameraZoom", which need their own entries.
constexpr std::string_view camera_graphics_patterns[] = {"camera",
                                                         "spaceMouse",
                                                         "offsetUIwithCamera",
                                                         "invertCameraZoom",
                                                         "advancedCamera",
                                                         "missilesEnabled",
                                                         "turretsEnabled",
                                                         "trailsEnabled",
                                                         "effectsEnabled",
                                                         "explosionEffectsEnabled",
                                                         "gpuParticlesEnabled",
                                                         "droneModelsEnabled",
                                                         "modelSkinsInSpaceEnabled",
                                                         "UI_ASTEROID_"};
constexpr std::string_view market_patterns[] = {"market_",           "minEdit_market", "maxEdit_market",  "quickbar",
                                                "contracts_search_", "mycontracts_",   "pricehistorytype"};
constexpr std::string_view slots_patterns[] = {"slotOrder", "linkedWeapons_"};
constexpr std::string_view tabgroups_patterns[] = {"tabgroups"};
constexpr std::string_view windows_patterns[] = {"windows"};
constexpr std::string_view neocom_patterns[] = {"neocomButtonRawData"};
constexpr std::string_view chat_patterns[] = {"chatchannels"};
constexpr std::string_view infopanels_patterns[] = {"InfoPanelModes_"};
constexpr std::string_view dockpanels_patterns[] = {"dockPanels"};
// The market group's "market_" prefix also covers keys starting with "market_searchText", so such
// a key is owned by both groups, and replacing either group's content affects it.
constexpr std::string_view search_history_patterns[] = {"editHistory", "contracts_history", "market_searchText",
                                                        "assetsSearch"};

} // namespace

// In each row the first flag is in_ui_section, which decides how the patterns are matched, and the
// second is copy_default. The array size must follow the number of rows: an extra row fails to
// compile, while a missing one leaves an empty group at the end.
const std::array<CopyGroup, 14> COPY_GROUPS{{
    {"overview", false, overview_patterns, user_only, true, ShareDefault::Ticked},
    {"probes", true, probes_patterns, user_only, true, ShareDefault::Ticked},
    {"suppress", false, suppress_patterns, user_only, true, ShareDefault::Ticked},
    {"audio", false, audio_patterns, user_only, true, ShareDefault::Ticked},
    {"camera_graphics", true, camera_graphics_patterns, user_only, true, ShareDefault::Ticked},
    {"market", true, market_patterns, user_only, true, ShareDefault::Unticked},
    {"slots", true, slots_patterns, user_only, false, ShareDefault::Unticked},
    {"tabgroups", false, tabgroups_patterns, user_only, true, ShareDefault::Ticked},
    {"windows", false, windows_patterns, char_only, true, ShareDefault::Ticked},
    {"neocom", true, neocom_patterns, char_only, true, ShareDefault::Ticked},
    {"chat", true, chat_patterns, char_only, true, ShareDefault::Unticked},
    {"infopanels", true, infopanels_patterns, char_only, true, ShareDefault::Ticked},
    {"dockpanels", false, dockpanels_patterns, char_only, true, ShareDefault::Ticked},
    {"search_history", true, search_history_patterns, both_kinds, false, ShareDefault::Never},
}};

// Ids are compared exactly, and an unknown id gives nullptr, so callers must test the result
// before using it.
const CopyGroup* copy_group(std::string_view id)
{
    const auto found = std::ranges::find(COPY_GROUPS, id, &CopyGroup::id);
    return found == COPY_GROUPS.end() ? nullptr : &*found;
}

bool group_owns_key(const CopyGroup& group, std::string_view key)
{
    return group_owns_key_text(group, key_text(key));
}

// Takes text that has already been through key_text, which lets a caller that holds the text skip
// the conversion group_owns_key makes.
bool group_owns_key_text(const CopyGroup& group, std::string_view text)
{
    return std::ranges::any_of(group.patterns, [&](std::string_view pattern) {
        // With the ui pattern "slotOrder", the text "slotOrder2" is owned; with the top-level
        // pattern "audio", the text "audio2" is not.
        return group.in_ui_section ? text.starts_with(pattern) : text == pattern;
    });
}

// An unticked group such as "market" is still returned, since only Never rules sharing out.
// "windows" asked for with SettingsKind::User gives nullptr because it applies to Char alone, and
// "search_history" gives nullptr for either kind.
const CopyGroup* shareable_group(std::string_view id, SettingsKind kind)
{
    const CopyGroup* group = copy_group(id);
    if (group == nullptr || group->share_default == ShareDefault::Never || !group_applies_to(*group, kind))
        return nullptr;
    return group;
}

bool is_ui_section_key(std::string_view key)
{
    return key_text(key) == "ui";
}

bool group_applies_to(const CopyGroup& group, SettingsKind kind)
{
    return std::ranges::find(group.kinds, kind) != group.kinds.end();
}

std::string ui_section_key(std::span<const std::string> top_level_keys)
{
    // When several keys have the text "ui", the first in the given order wins; an empty list gives
    // new_ui_section_key.
    const auto found = std::ranges::find_if(top_level_keys, is_ui_section_key);
    return std::string(found == top_level_keys.end() ? new_ui_section_key : std::string_view(*found));
}

std::string root_ui_section_key(const Json& root)
{
    // The form is checked before the root is read as an object; a root that fails the check gets
    // the same default key as one without a ui section.
    if (keelcodec::is_dict_form(root))
        for (const auto& [key, value] : root.get_ref<const Json::object_t&>())
            if (is_ui_section_key(key))
                return key;
    return std::string(new_ui_section_key);
}

std::map<std::string, bool> default_copy_selection()
{
    // Holds one entry per group, keyed by id, including the ones that start as false: "slots" and
    // "search_history".
    std::map<std::string, bool> selection;
    for (const CopyGroup& group : COPY_GROUPS)
        selection.emplace(group.id, group.copy_default);
    return selection;
}

} // namespace corvel_core
