#pragma once

#include <corvel_core/settings/document.hpp>
#include <corvel_core/share/share.hpp>
#include <corvel_core/support/result.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvel_core {

// What importing one group would change in a settings file.
struct ChangeCounts {
    std::uint64_t added = 0;        // "probes": new formations; others: settings the file lacks
    std::uint64_t changed = 0;      // settings on both sides with different values ("probes": 0)
    std::uint64_t removed = 0;      // settings of the file's group that the pack lacks ("probes": 0)
    std::uint64_t duplicates = 0;   // "probes": formations the import skips; others: settings with equal values
    std::uint64_t beyond_bound = 0; // "probes": formations the import leaves out for a probe beyond the coordinate
                                    // bound (within_coordinate_bound); others: 0

    friend bool operator==(const ChangeCounts&, const ChangeCounts&) = default;
};

// One formation of a "probes" group: its name and number of probes.
struct FormationSummary {
    std::string name;
    std::uint64_t probes = 0;

    friend bool operator==(const FormationSummary&, const FormationSummary&) = default;
};

// One overview tab: its name and the overview profile it shows.
struct OverviewTab {
    std::string name;
    std::string profile;

    friend bool operator==(const OverviewTab&, const OverviewTab&) = default;
};

struct FormationsContent {
    std::vector<FormationSummary> formations;
};

struct OverviewContent {
    std::vector<std::string> profile_names; // sorted by lower-case form, "DefaultPreset_" ones left out
    std::vector<OverviewTab> tabs;          // in tab order
};

struct DialogsContent {
    std::vector<std::string> keys; // dialog keys without "suppress.", sorted by lower-case form
};

struct SettingsContent {
    std::uint64_t count = 0;
};

// What a pack's group holds: formations for "probes", profiles and tabs for "overview", dialog keys for
// "suppress", the number of settings for every other group.
using ShareGroupContent = std::variant<FormationsContent, OverviewContent, DialogsContent, SettingsContent>;

// The preview of one group of a pack.
struct ShareGroupDiff {
    std::string group;
    std::optional<ChangeCounts> counts; // only when compared with a file
    bool merge = false;                 // "probes": added next to the file's formations instead of replacing
    ShareGroupContent content;          // compared with a file, without the formations the import leaves out
};

// One diff per pack group that COPY_GROUPS knows, in table order; counted against the settings file when a path
// is given (read, never written). Errors: decode_settings_file's text, "Settings file has an unexpected
// structure", an error of extract_share_group.
Result<std::vector<ShareGroupDiff>> diff_share_groups(const SharePack& pack,
                                                      const std::optional<std::filesystem::path>& path);

// The diff of the next group the pack holds at or after COPY_GROUPS[next_row] (next_row is moved past it), or
// absent at the end. `file_tree` is the file's root object, or nullptr for content alone.
Result<std::optional<ShareGroupDiff>> next_share_group_diff(const SharePack& pack, const Json* file_tree,
                                                            std::size_t& next_row);

// A group's settings by key, sorted by key bytes: each entry's key text with its (timestamp, value) wrapper
// dropped; for a top-level group a section's entries one by one under "<section>/<entry>". A repeated key keeps
// the later value.
std::map<std::string, Json> flatten_setting_entries(const Json& entries, bool in_ui_section);

} // namespace corvel_core
