#pragma once

#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/progress.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvel_core {

// One packed file as manifest.json lists it.
struct ManifestFileEntry {
    std::string relative_path; // the file's entry name in the archive
    std::string sha256;        // 64 lower-case hexadecimal digits
};

// The content of an export archive's manifest.json.
struct ExportManifest {
    std::string app_version;
    std::uint64_t timestamp = 0;          // Unix seconds when the manifest was built
    std::vector<ManifestFileEntry> files; // in archive order, manifest.json itself not listed
};

// A file the export packs: where it is on disk and its entry name in the archive.
struct ExportFile {
    std::filesystem::path source;
    std::string relative_path;
};

// Appends the matching files of `folder` (not its subfolders), in listing order, to `files`: with the backups
// rule off "core_*.dat" and "prefs.ini", with it on "*.bak" (byte-exact, case-sensitive). A folder that cannot be
// listed adds nothing. A named pipe, folder or device of such a name is not packed: it is added to `left_out` when
// given. Fails with "prefix not found" for a file that does not lie under `root`.
Result<void> collect_profile_files(const std::filesystem::path& root, const std::filesystem::path& folder,
                                   bool backups_rule, std::vector<ExportFile>& files,
                                   std::vector<std::filesystem::path>* left_out = nullptr);

// Writes a ZIP archive at `output` with every profile's core_*.dat, prefs.ini and backups/*.bak under the settings
// root, then data_dir's aliases.json when present, then manifest.json. Returns the number of files packed (the
// manifest excluded). Errors: "EVE settings directory not found", "EVE settings directory does not exist", the
// root's listing error, "Failed to create zip: {}", "Failed to read {}: {}", "Failed to add to zip: {}",
// "Failed to add manifest: {}", "Failed to finalize zip: {}" (entry bytes are written when the archive is finished,
// so a failed write shows there). A failed export leaves the output path as it was before the call. `progress`
// counts the files packed. What has the name of a packed file but is no regular file (a named pipe, a folder, a
// device) is left out, and added to `left_out` when given, so the player can be told.
Result<std::uint64_t> export_archive(const AppPaths& paths, const std::filesystem::path& output,
                                     const Progress& progress = {},
                                     std::vector<std::filesystem::path>* left_out = nullptr);

} // namespace corvel_core
