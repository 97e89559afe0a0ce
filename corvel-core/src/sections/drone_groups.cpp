/*
 * Reads which drone families have groups in a settings file and rewrites those groups for a chosen
 * set of families. A group is matched to a family by its label, which may start with the family's
 * name or one of its members. Writing renders a name per ticked family, picks the existing group
 * each should keep, and builds a new group list that carries over drones and stamps. The new list
 * is complete before the document is changed, because the steps before it hold pointers into the
 * old one.
 */
#include <corvel_core/sections/drone_groups.hpp>

#include <corvel_core/sections/name_pattern.hpp>
#include <corvel_core/settings/backups.hpp>

#include "sections/section_writer.hpp"

#include <keelcodec/json.hpp>

#include <algorithm>
#include <map>
#include <optional>

namespace corvel_core {

namespace {

constexpr std::string_view groups_key = "bytes:droneBlah2";
constexpr std::string_view group_id_key = "bytes:droneGroupID";
constexpr std::string_view drone_ids_key = "bytes:droneIDs";
constexpr std::string_view id_key = "bytes:id";
constexpr std::string_view label_key = "bytes:label";

// The first code point of UTF-8 text; an ill-formed start reads as U+FFFD (a symbol, so not alphanumeric).
char32_t first_code_point(std::string_view text)
{
    // The text must not be empty; label_starts_with makes sure of that by comparing sizes first.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // The high bits of the lead byte give the length of the sequence. A stray continuation byte
    // matches none of the patterns and gets 0.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || text.size() < length)
        return U'\uFFFD';
    if (length == 1)
        return lead;
    // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3 and 0x07 for
    // 4. For the bytes C3 A9, 0xC3 leaves 3, and 3 shifted by six with 0x29 added gives U+00E9.
    char32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return U'\uFFFD';
        point = (point << 6) | (byte(i) & 0x3F);
    }
    return point;
}

// Letters and digits of any script. Outside ASCII the blocks of punctuation, symbols, spaces and private use are
// what is not alphanumeric; every other character counts as a letter, which holds for the scripts labels are
// written in.
bool is_alphanumeric(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Both ends of a range are included. The gaps are deliberate: U+00AA and U+00B5 lie between
    // ranges and count as letters. U+FFFD falls in 0xFFF0 to 0xFFFF, so ill-formed text ends a
    // word.
    constexpr std::pair<char32_t, char32_t> not_alphanumeric[] = {
        {0x0080, 0x00A9}, {0x00AB, 0x00B1},   {0x00B4, 0x00B4}, {0x00B6, 0x00B8}, {0x00BB, 0x00BB}, {0x00BF, 0x00BF},
        {0x00D7, 0x00D7}, {0x00F7, 0x00F7},   {0x2000, 0x206F}, {0x20A0, 0x20CF}, {0x2190, 0x245F}, {0x2500, 0x2775},
        {0x2794, 0x2BFF}, {0x2E00, 0x2E7F},   {0x3000, 0x3004}, {0x3008, 0x3020}, {0x3030, 0x3030}, {0xE000, 0xF8FF},
        {0xFE10, 0xFE19}, {0xFE30, 0xFE6F},   {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
        {0xFFF0, 0xFFFF}, {0x1F000, 0x1FAFF},
    };
    for (const auto& [first, last] : not_alphanumeric)
        if (c >= first && c <= last)
            return false;
    return true;
}

// The match must end at a word boundary: "Light" matches "Light" and "Light 2" but not "Lights" or
// "Light2".
bool label_starts_with(std::string_view label, std::string_view candidate)
{
    if (!label.starts_with(candidate))
        return false;
    return label.size() == candidate.size() || !is_alphanumeric(first_code_point(label.substr(candidate.size())));
}

// Null when any step of the path is missing or has another form. The pointer leads into `root` and
// is good only until that entry is changed.
const Json* find_groups(const Json& root)
{
    const Json* ui = find_ui_section(root);
    const Json* entry = ui ? find_member(*ui, groups_key) : nullptr;
    const Json* groups = entry ? tuple_value(*entry) : nullptr;
    return groups && keelcodec::is_dict_form(*groups) ? groups : nullptr;
}

bool holds_drones(const Json& value)
{
    const Json* drones = find_member(value, drone_ids_key);
    return drones && drones->is_array() && !drones->empty();
}

struct ExistingGroup {
    std::string key;
    // Points into the document being rewritten, so it must not be used after the new groups are
    // stored.
    const Json* value;
    // Null when the label matches no family. It points into the catalog list, which the caller has
    // to keep alive.
    const DroneGroupPreset* preset;
};

// The existing group each ticked family keeps: the last whose label is exactly the rendered name, else the first
// recognised. A group with drones that already sits under a family's new key is adopted as that family's group,
// since writing the family's group there would replace it and lose its drones.
std::map<std::string, std::size_t> choose_groups(const std::vector<ExistingGroup>& existing,
                                                 const std::set<std::string>& ticked,
                                                 const std::map<std::string, std::string>& rendered)
{
    std::map<std::string, std::size_t> chosen;
    // With the rendered name "Light" and the labels "Light 2", "Light", "Light" in this order,
    // index 0 is taken first, then replaced by 1 and by 2. A later label that is not exact does
    // not displace an earlier choice.
    for (std::size_t i = 0; i < existing.size(); ++i) {
        const auto* preset = existing[i].preset;
        if (!preset || !ticked.contains(preset->id))
            continue;
        const bool exact = group_label_text(existing[i].key, *existing[i].value) == rendered.at(preset->id);
        if (exact || !chosen.contains(preset->id))
            chosen[preset->id] = i;
    }
    // Keeps one group from serving two families, which would copy its drones into both.
    const auto is_chosen = [&](std::size_t index) {
        for (const auto& [id, group] : chosen)
            if (group == index)
                return true;
        return false;
    };
    // Each adoption leaves one more family whose group already sits under its new key, so this ends.
    for (bool adopted = true; adopted;) {
        adopted = false;
        for (const auto& [id, name] : rendered) {
            for (std::size_t i = 0; i < existing.size(); ++i) {
                if (existing[i].key == "utf8:" + name && !is_chosen(i) && holds_drones(*existing[i].value)) {
                    chosen[id] = i;
                    adopted = true;
                }
            }
        }
    }
    return chosen;
}

} // namespace

Json build_group_entry(const StoredDroneGroup& group)
{
    Json entry = Json::object();
    entry[std::string(group_id_key)] = group.group_id;
    entry[std::string(drone_ids_key)] = group.drone_ids;
    // The name is stored both in this tuple and under the label key, so the two have to change
    // together. The second element is the stamp, which write_drone_groups reads back to keep it.
    entry[std::string(id_key)] = Json{{"tuple", Json::array({"utf8:" + group.label, group.stamp})}};
    entry[std::string(label_key)] = "utf8:" + group.label;
    return entry;
}

std::string group_label_text(std::string_view key, const Json& value)
{
    const Json* label = find_member(value, label_key);
    // A missing label, or one that is not a string, falls back to the key under which the group is
    // stored.
    const std::string text = label && label->is_string() ? label->get<std::string>() : std::string(key);
    return std::string(key_text(text));
}

const DroneGroupPreset* find_preset_for_label(std::string_view label, const std::vector<DroneGroupPreset>& presets)
{
    const DroneGroupPreset* best = nullptr;
    std::size_t best_length = 0;
    const auto consider = [&](const DroneGroupPreset& preset, std::string_view candidate) {
        // The longest match wins, so "Light Scout 2" goes to a family with the member "Light
        // Scout" rather than to one named "Light". On equal lengths the later candidate wins,
        // which makes catalog order matter.
        if (label_starts_with(label, candidate) && (!best || candidate.size() >= best_length)) {
            best = &preset;
            best_length = candidate.size();
        }
    };
    for (const auto& preset : presets) {
        consider(preset, preset.name);
        for (const auto& member : preset.members)
            consider(preset, member);
    }
    return best;
}

Result<std::set<std::string>> read_drone_groups(const std::filesystem::path& path)
{
    const auto document = decode_settings_file(path);
    if (!document)
        return std::unexpected(document.error());
    const auto presets = bundled_drone_catalog();
    std::set<std::string> ids;
    // A recognised group counts even when it holds no drones. Groups of unknown families are left
    // out of the result.
    if (const Json* groups = find_groups(document->root))
        for (const auto& [key, value] : groups->items())
            if (const auto* preset = find_preset_for_label(group_label_text(key, value), *presets))
                ids.insert(preset->id);
    return ids;
}

Result<void> write_drone_groups(const std::filesystem::path& path, const std::set<std::string>& ticked,
                                std::string_view pattern, bool auto_backup)
{
    // The pattern is checked before the file is touched, so a bad one changes nothing.
    if (auto valid = validate_name_pattern(pattern); !valid)
        return std::unexpected(valid.error().message());

    return rewrite_settings_file(path, auto_backup, backup_reasons::drone_groups, [&](Json& root) -> Result<void> {
        // Holding this pointer keeps the presets alive for the whole rewrite, even if a newer
        // catalog is swapped in meanwhile.
        const auto presets = bundled_drone_catalog();
        const std::string timestamp = entry_timestamp();
        // The text left by key_text must start with digits, or stoull throws.
        const std::uint64_t file_time = std::stoull(std::string(key_text(timestamp)));
        const auto stamp_of = [](std::uint64_t time) { return "bytes:" + std::to_string(time); };

        std::map<std::string, std::string> rendered;
        // Just ticked ids known to the catalog get a name. An unknown id has no entry here and so
        // leads to no group.
        for (const auto& preset : *presets)
            if (ticked.contains(preset.id))
                rendered.emplace(preset.id, render_drone_group_name(preset, pattern));

        std::vector<ExistingGroup> existing;
        if (const Json* groups = find_groups(root))
            for (const auto& [key, value] : groups->items())
                existing.push_back({key, &value, find_preset_for_label(group_label_text(key, value), *presets)});
        const auto chosen = choose_groups(existing, ticked, rendered);

        Json written = Json::object();
        std::set<std::string> handled;
        for (std::size_t i = 0; i < existing.size(); ++i) {
            const auto& [key, value, recognised] = existing[i];
            const auto family =
                std::find_if(chosen.begin(), chosen.end(), [&](const auto& c) { return c.second == i; });
            if (family == chosen.end()) {
                // A group that no family keeps stays under its own key if it has drones, and is
                // dropped if it is empty. This also applies to families that are not ticked, so
                // unticking one does not lose its drones.
                if (holds_drones(*value))
                    written[key] = *value;
                continue;
            }
            // The search cannot fail, because the ids in `chosen` come from presets of this same
            // list.
            const auto& preset =
                *std::find_if(presets->begin(), presets->end(), [&](const auto& p) { return p.id == family->first; });
            handled.insert(preset.id);
            const Json* drones = find_member(*value, drone_ids_key);
            const Json* id = find_member(*value, id_key);
            const Json* id_tuple = id ? tuple_value(*id) : nullptr;
            const auto& name = rendered.at(preset.id);
            // The group moves to the newly rendered name but keeps its drones and its stamp. The
            // current time is used just when no stamp can be read.
            written["utf8:" + name] = build_group_entry({preset.group_id, drones ? *drones : Json::array(), name,
                                                         id_tuple ? *id_tuple : Json(stamp_of(file_time))});
        }
        for (std::size_t i = 0; i < presets->size(); ++i) {
            const auto& preset = (*presets)[i];
            // The insert is both test and mark: it fails for a family already written above, so
            // that group is not replaced by an empty one.
            if (!ticked.contains(preset.id) || !handled.insert(preset.id).second)
                continue;
            const auto& name = rendered.at(preset.id);
            // Adding the catalog position gives new groups different stamps: with a time of 1000,
            // the presets at positions 0 and 3 get "bytes:1000" and "bytes:1003".
            written["utf8:" + name] =
                build_group_entry({preset.group_id, Json::array(), name, stamp_of(file_time + i)});
        }

        // `written` holds copies, so the old groups can now be replaced. After this the pointers
        // in `existing` are no longer valid.
        auto ui = ui_section_object(root);
        if (!ui)
            return std::unexpected(ui.error());
        (**ui)[std::string(groups_key)] = Json{{"tuple", Json::array({timestamp, std::move(written)})}};
        return {};
    });
}

} // namespace corvel_core
