#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/share/share.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace corvel_core {

// What an import left out of what it was asked to write.
struct AppliedShare {
    std::uint64_t beyond_bound = 0; // formations of "probes" with a probe beyond the coordinate bound
};

// Writes the chosen groups of the pack into the settings file: "probes" adds the pack's new formations next to the
// file's, leaving out and counting those with a probe beyond the coordinate bound (within_coordinate_bound), every
// other group replaces what the file holds for it; imported entries take one fresh timestamp.
// Groups not chosen, unknown, never shared or not meant for `kind` are skipped. The file is backed up first
// ("pre-share-import") when `auto_backup` is on, after the new content has been encoded; on any error before the
// write nothing is written. Errors: "This share is for an account, not a character", "This share is for a
// character, not an account", "Settings file does not exist", the decode, structure, write_formations, encode and
// backup texts, "Failed to write settings file: {}".
Result<AppliedShare> apply_share(const SharePack& pack, const std::filesystem::path& path, SettingsKind kind,
                                 std::span<const std::string> ids, bool auto_backup);

} // namespace corvel_core
