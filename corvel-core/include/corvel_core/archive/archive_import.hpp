#pragma once

#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/progress.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvel_core {

// The most bytes an archive may bring in as aliases.json: a real one gives each settings file a name of a few dozen
// bytes, so 1 MiB holds over ten thousand aliases, while every scan reads the whole file again.
inline constexpr std::uint64_t MAX_IMPORTED_ALIASES_BYTES = std::uint64_t{1} << 20;

// How an archive import sorts the manifest's files against the disk; relative paths in manifest order.
struct ImportPreview {
    std::vector<std::string> new_files; // the destination does not exist
    std::vector<std::string> conflicts; // it exists with another SHA-256 than the manifest's
    std::vector<std::string> unchanged; // it exists with the manifest's SHA-256
};

// What an archive import did.
struct ImportOutcome {
    std::uint64_t imported = 0;  // files written: new files and overwritten conflicts
    std::uint64_t skipped = 0;   // manifest elements not written
    std::uint64_t backed_up = 0; // pre-import copies made
    // Chosen conflicts left as they were because their pre-import copy could not be made (counted in skipped).
    std::vector<std::string> not_backed_up;
};

// Sorts every manifest file into new, conflicting and unchanged by the destination's SHA-256; writes nothing.
// Each destination is read once, however many elements name it. Errors: those of game_settings_root ("EVE settings
// directory not found"), open_archive, read_export_manifest, archive_target_path, and "Failed to read {}: {}" for
// a destination that exists but cannot be read.
Result<ImportPreview> preview_import(const AppPaths& paths, const std::filesystem::path& archive_path);

// Writes the archive's new files and the chosen conflicts (each copied first to "backups/pre_import_<name>_<start
// seconds>" beside it, aliases.json excepted; a conflict whose copy fails is neither copied nor written, and is
// listed in not_backed_up). Every entry, path and destination is checked before the first write, so a refused
// archive changes nothing; an aliases.json above MAX_IMPORTED_ALIASES_BYTES is refused so. Errors: preview_import's,
// "Failed to read {} from archive: {}"; once writing began, "Failed to read {} from archive: {}", "Failed to create
// directory: {}" or "Failed to write {}: {}", each followed by " ({} of {} files imported)".
// Files are read and flushed side by side but take effect in manifest order, the first failure leaving every later
// one untouched; what the outcome or an error counts as imported is on the disk for good, folders included.
// `progress` counts the planned writes (new files and chosen conflicts) as each is done with.
Result<ImportOutcome> import_archive(const AppPaths& paths, const std::filesystem::path& archive_path,
                                     const std::vector<std::string>& chosen, const Progress& progress = {});

} // namespace corvel_core
