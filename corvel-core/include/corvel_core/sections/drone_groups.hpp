#pragma once

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// One drone group of an account file (the value under "utf8:<label>" in the ui entry "bytes:droneBlah2").
struct StoredDroneGroup {
    std::int64_t group_id = 0; // "bytes:droneGroupID": the family's inventory group
    Json drone_ids;            // "bytes:droneIDs": the drones' item ids, kept as stored
    std::string label;         // "bytes:label" and element 0 of "bytes:id", without the "utf8:" prefix
    Json stamp;                // element 1 of "bytes:id"
};

// The group's JSON form, members in the game's order: droneGroupID, droneIDs, id (label, stamp), label.
Json build_group_entry(const StoredDroneGroup& group);

// The label of a stored group: its "bytes:label" text when the value is an object holding one, else its key;
// either without its type prefix.
std::string group_label_text(std::string_view key, const Json& value);

// The preset whose name or member item name the label begins with, followed by the end of the label or a character
// that is neither a letter nor a digit; the longest such candidate wins, a later one among equals. Null when none.
const DroneGroupPreset* find_preset_for_label(std::string_view label, const std::vector<DroneGroupPreset>& presets);

// The ids of the current catalog's presets that have a group in the account file. Errors: those of
// decode_settings_file. Reads only.
Result<std::set<std::string>> read_drone_groups(const std::filesystem::path& path);

// Writes one group, named by `pattern`, for every ticked family of the current catalog: the group chosen for a family
// keeps its drones and stamp, other groups holding drones stay as they were, other empty groups are removed. A group
// with drones is never overwritten. Backs the file up first ("pre-drone-groups") when `auto_backup` is on.
// Errors, in this order: the pattern's message, "Settings file does not exist", the decode's, the backup's,
// "Settings file has an unexpected structure", "Settings 'ui' section has an unexpected structure", the encode's,
// "Failed to write settings file: {}".
Result<void> write_drone_groups(const std::filesystem::path& path, const std::set<std::string>& ticked,
                                std::string_view pattern, bool auto_backup);

} // namespace corvel_core
