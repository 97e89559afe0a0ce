/*
 * Summarises what one group of a pack holds, without comparing it to a file. share_group_content
 * picks the summary by row id: formations with their probe counts, overview profiles and tabs,
 * dialog keys, or for any other row just the number of flattened settings. The readers look names
 * up by key text, and the overview lists pass through unwrap_setting first because they may be
 * stored with a timestamp. A missing or wrongly shaped member gives an empty list, not an error.
 */
#include "share/diff_content.hpp"

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/share/share.hpp>
#include <corvel_core/share/share_probes.hpp>

#include "support/unicode_lower.hpp"

#include <keelcodec/json.hpp>

#include <algorithm>
#include <limits>
#include <tuple>

namespace corvel_core::diff_detail {
namespace {

// The value of the first member whose key text is `name`, or nullptr.
const Json* member_by_text(const Json& object, std::string_view name)
{
    if (!keelcodec::is_dict_form(object))
        return nullptr;
    for (auto member = object.begin(); member != object.end(); ++member)
        if (key_text(member.key()) == name)
            return &member.value();
    return nullptr;
}

// A field's text without its type prefix, or absent when the field is missing or not a text.
std::optional<std::string> field_text(const Json& value, std::string_view field)
{
    const Json* found = member_by_text(value, field);
    if (found == nullptr || !found->is_string())
        return std::nullopt;
    return std::string(key_text(found->get_ref<const std::string&>()));
}

// Sorted by lower-case form, then bytes; texts with the same lower-case form keep their order.
void sort_by_lower_case(std::vector<std::string>& texts)
{
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(texts.size());
    for (std::string& text : texts)
        keyed.emplace_back(unicode_lower(text), std::move(text));
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, std::string>::first);
    texts.clear();
    for (auto& [lower, text] : keyed)
        texts.push_back(std::move(text));
}

FormationsContent formations_content(const Json& group, bool importable_only)
{
    FormationsContent content;
    for (const StoredFormation& formation : formations_from_share_group(group))
        if (!importable_only || within_coordinate_bound(formation))
            content.formations.push_back({formation.name, formation.probes.size()});
    return content;
}

std::vector<std::string> profile_names(const Json& presets)
{
    std::vector<std::string> names;
    if (!keelcodec::is_dict_form(presets))
        return names;
    for (auto preset = presets.begin(); preset != presets.end(); ++preset) {
        const std::string_view name = key_text(preset.key());
        // Presets with this prefix are left out of the list, so "DefaultPreset_1" is skipped while
        // "Mining" is kept.
        if (!name.starts_with("DefaultPreset_"))
            names.emplace_back(name);
    }
    sort_by_lower_case(names);
    return names;
}

// Tabs are ordered by the number in their key: "10", "2" and "x" come out as 2, 10, x, where a
// text sort would put "10" first. Tabs with equal numbers fall back to name, then profile. A tab
// without a name is dropped, one without a profile gets an empty text.
std::vector<OverviewTab> overview_tabs(const Json& tabs)
{
    if (!keelcodec::is_dict_form(tabs))
        return {};
    std::vector<std::tuple<std::int64_t, std::string, std::string>> ordered;
    for (auto tab = tabs.begin(); tab != tabs.end(); ++tab) {
        auto name = field_text(tab.value(), "name");
        if (!name)
            continue;
        // A tab whose key is not a number sorts after every numbered one.
        const std::int64_t index =
            parse_signed_decimal(key_text(tab.key())).value_or(std::numeric_limits<std::int64_t>::max());
        ordered.emplace_back(index, std::move(*name), field_text(tab.value(), "overview").value_or(""));
    }
    std::ranges::sort(ordered);
    std::vector<OverviewTab> result;
    result.reserve(ordered.size());
    for (auto& [index, name, profile] : ordered)
        result.push_back({std::move(name), std::move(profile)});
    return result;
}

OverviewContent overview_content(const Json& group)
{
    OverviewContent content;
    const Json* section = member_by_text(group, "overview");
    if (section == nullptr || !keelcodec::is_dict_form(*section))
        return content;
    if (const Json* presets = member_by_text(*section, "overviewProfilePresets"))
        content.profile_names = profile_names(unwrap_setting(*presets));
    if (const Json* tabs = member_by_text(*section, "tabsettings_new"))
        content.tabs = overview_tabs(unwrap_setting(*tabs));
    return content;
}

DialogsContent dialogs_content(const Json& group)
{
    DialogsContent content;
    // The section is taken by its shape, not its name: the first value in dict form is used and
    // later ones are ignored.
    const auto section = std::ranges::find_if(group, [](const Json& value) { return keelcodec::is_dict_form(value); });
    if (section == group.end())
        return content;
    for (auto dialog = section->begin(); dialog != section->end(); ++dialog)
        content.keys.emplace_back(key_text(dialog.key()));
    sort_by_lower_case(content.keys);
    // The prefix is cut after sorting, so the order follows the full keys: "Beta" stays ahead of
    // "suppress.Alpha", which is then listed as "Alpha". The 9 is the length of "suppress.".
    for (std::string& key : content.keys)
        if (key.starts_with("suppress."))
            key.erase(0, 9);
    return content;
}

} // namespace

// {"tuple": ["long:5", true]} gives true, while {"tuple": [1, 2]} comes back whole, as its first
// item is no "long:" text. The result refers into `value` and is valid only as long as that is.
const Json& unwrap_setting(const Json& value)
{
    if (!value.is_object())
        return value;
    const auto tuple = value.find("tuple");
    if (tuple == value.end() || !tuple->is_array() || tuple->size() != 2)
        return value;
    const Json& stamp = (*tuple)[0];
    if (!stamp.is_string() || !stamp.get_ref<const std::string&>().starts_with("long:"))
        return value;
    return (*tuple)[1];
}

ShareGroupContent share_group_content(const CopyGroup& row, const Json& group, bool importable_only)
{
    if (row.id == "probes")
        return formations_content(group, importable_only);
    if (row.id == "overview")
        return overview_content(group);
    if (row.id == "suppress")
        return dialogs_content(group);
    // Counts the settings inside the sections, not the sections: two sections of three settings
    // each give 6.
    return SettingsContent{flatten_setting_entries(group, row.in_ui_section).size()};
}

} // namespace corvel_core::diff_detail
