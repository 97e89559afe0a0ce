#pragma once

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/sections/formations.hpp>
#include <corvel_core/share/share.hpp>
#include <corvel_core/share/share_probes.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvel_core {

// The content of one copy group as the settings tree holds it: the owned ui entries, or the owned top-level
// sections, keys and values copied unchanged (empty when nothing belongs); for "probes" the pack form of the
// tree's valid formations (empty when it has none). Error: that of formations_to_share_group. No input or output.
Result<Json> extract_share_group(const CopyGroup& row, const Json& root);

// A pack of the requested groups of a settings file (taken as being of `kind`), empty groups left out.
// Errors: decode_settings_file's text, "Settings file has an unexpected structure", "\"{}\" can't be shared from
// this file" (unknown, never shared, or not for this kind), "None of the selected settings exist in this file yet".
// Reads the file, writes nothing.
Result<SharePack> build_settings_share(const std::filesystem::path& path, SettingsKind kind,
                                       std::span<const std::string> ids, const std::optional<std::string>& note);

// A new pack (new created time, the given note) of the given pack's groups whose ids were chosen.
// Error: "Nothing selected to share".
Result<SharePack> select_share_groups(const SharePack& pack, std::span<const std::string> ids,
                                      const std::optional<std::string>& note);

// Copies of the entries whose id is one of `ids`, in the map's order.
std::map<std::string, Json> pick_selected_entries(const std::map<std::string, Json>& groups,
                                                  std::span<const std::string> ids);

// An account pack whose "probes" group holds the valid formations of the list (cleaned and renumbered).
// Errors: "No valid formations to share", that of formations_to_share_group.
Result<SharePack> build_formation_share(const std::vector<StoredFormation>& formations,
                                        const std::optional<std::string>& note);

} // namespace corvel_core
