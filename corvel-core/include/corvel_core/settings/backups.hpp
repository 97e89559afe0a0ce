#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/path_result.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvel_core {

// Fixed reasons of the automatic backups made before a settings file is rewritten.
namespace backup_reasons {
inline constexpr std::string_view selective_copy = "pre-selective-copy";
inline constexpr std::string_view window_layout = "pre-window-layout";
inline constexpr std::string_view formation_edit = "pre-formation-edit";
inline constexpr std::string_view confirmations = "pre-confirmations";
inline constexpr std::string_view drone_groups = "pre-drone-groups";
inline constexpr std::string_view share_import = "pre-share-import";
} // namespace backup_reasons

// "{name}_{user|char}_{id}_{seconds}.bak".
std::string backup_file_name(std::string_view name, SettingsKind kind, std::string_view id, std::uint64_t seconds);

// Copies the settings file to <its folder>/backups/{name}_{word}_{id}_{seconds}.bak (seconds from the library clock)
// and returns the new file's path. The copy is written whole under a temporary name, flushed to the disk and checked
// for its size before it takes the backup's name, so a backup is never a part of its file. An existing backup is
// never replaced: the next free second is used.
// Errors: those of parse_settings_file_name, "Could not determine profile directory", the refusal of an unsafe
// name or of one that makes a file name Windows cannot store (on every system, as archives carry backups there),
// or the platform's text of the I/O error.
Result<std::filesystem::path> make_backup(const std::filesystem::path& settings_file, std::string_view name);

// The automatic backup of a rewrite, as write_settings_file's step once the file's lock is held, so that a file left
// as it was (another process held it) gets none; nothing when `auto_backup` is off. Its error: make_backup's, after
// `error_prefix`.
BeforeWrite backup_before_write(const std::filesystem::path& settings_file, std::string_view name, bool auto_backup,
                                std::string_view error_prefix = {});

// The user's named backup of a settings file, as the backups list shows it. Errors: "Source file does not exist",
// those of make_backup, "Backup name could not be parsed" (the copy stays); each with the place it concerns: the
// backups folder for a failure to make, write or name a file in it, the copy for a name that cannot be parsed, else
// the settings file.
PathResult<BackupEntry> create_backup(const std::filesystem::path& settings_file, std::string_view name);

// The backup that the path's file name describes, or absent when it is not a backup name. Reads no disk.
std::optional<BackupEntry> parse_backup_name(const std::filesystem::path& path);

} // namespace corvel_core
