#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/settings/paths.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/result.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

namespace corvel_core {

// Walks the settings root: servers with their profiles and files (aliases applied), and every backup, newest first.
// Errors: "EVE settings directory not found"; "Failed to read folder: {reason} ({root})" when the root exists but
// cannot be listed.
// A missing root gives an empty result; a root that exists but gives no server says why in `empty_reason`. Of several
// install folders of one server the one whose settings files were written last is listed, the others with profiles
// named in its older_installs. Writes only to undo game-file writes found cut off (under the root and in data_dir),
// to remove what was planted at a lock's name, and to remove the staged files that cut-off backups, imports and
// saves left in the profile and backups folders, in data_dir and in the backups folders where an import puts its
// pre-import copies, before the walk; what it found is in `recovered_writes`, `swept_staged_files` and
// `busy_staged_files`, for the caller to log. Waits for locks at most `lock_wait` in all, however many are held: a
// file whose lock is still held then is left for the next scan.
Result<ScanResult> scan_settings(const AppPaths& paths, std::chrono::milliseconds lock_wait = recovery_lock_wait);

// The player character ids of every file, ascending, without repeats.
std::vector<std::int64_t> player_character_ids(const ScanResult& scan);

// Gives every character file of Tranquility or Singularity whose id is a key of `infos` that character's name
// as display name and a copy of the info, then recomputes the backups' owner names.
void apply_character_info(ScanResult& scan, const std::map<std::int64_t, CharacterInfo>& infos);

} // namespace corvel_core
