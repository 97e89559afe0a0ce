#pragma once

#include <corvel_core/archive.hpp>
#include <corvel_core/paths.hpp>
#include <corvel_core/result.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace corvel_core {

// The most bytes one archive entry (the manifest included) may inflate to: far above any settings file, and a
// bound on what a crafted archive can make an import read.
inline constexpr std::uint64_t MAX_ARCHIVE_ENTRY_BYTES = std::uint64_t{64} << 20;

// A ZIP archive opened for reading; closed when destroyed.
class OpenArchive {
  public:
    explicit OpenArchive(zip* archive);
    zip* handle() const { return archive_.get(); }

  private:
    struct Close {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<zip, Close> archive_;
};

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

// Which names a destination component may not take: Windows adds ':' and the reserved device names.
enum class PathRules { Portable, Windows };
#ifdef _WIN32
inline constexpr PathRules HOST_PATH_RULES = PathRules::Windows;
#else
inline constexpr PathRules HOST_PATH_RULES = PathRules::Portable;
#endif

// Opens the archive and reads its directory. Errors: "Failed to open zip: {}", "Invalid zip file: {}".
Result<OpenArchive> open_archive(const std::filesystem::path& path);

// The archive's manifest.json, read up to MAX_ARCHIVE_ENTRY_BYTES. Errors: "No manifest.json found in archive -
// not a valid Corvel export", "Failed to read manifest: {}", "Invalid manifest: {}".
Result<ExportManifest> read_export_manifest(const OpenArchive& archive);

// Where an entry goes: "aliases.json" into data_dir, anything else under the settings root, its components split
// at '/' and '\', empty and inner "." components dropped. "Unsafe path in archive: {}" for a leading separator,
// drive or network prefix, a leading ".", "..", a NUL, and under Windows rules ':' or a device name.
Result<std::filesystem::path> archive_target_path(std::string_view relative_path, const std::filesystem::path& root,
                                                  const std::filesystem::path& data_dir,
                                                  PathRules rules = HOST_PATH_RULES);

// Sorts every manifest file into new, conflicting and unchanged by the destination's SHA-256; writes nothing.
// Errors: those of game_settings_root ("EVE settings directory not found"), open_archive, read_export_manifest,
// archive_target_path, and "Failed to read {}: {}" for a destination that exists but cannot be read.
Result<ImportPreview> preview_import(const AppPaths& paths, const std::filesystem::path& archive_path);

// Writes the archive's new files and the chosen conflicts (each copied first to "backups/pre_import_<name>_<start
// seconds>" beside it, aliases.json excepted; a conflict whose copy fails is left alone). Every entry, path and
// destination is checked before the first write, so a refused archive changes nothing. Errors: preview_import's,
// "Failed to read {} from archive: {}", "Failed to create directory: {}", "Failed to write {}: {}".
Result<ImportOutcome> import_archive(const AppPaths& paths, const std::filesystem::path& archive_path,
                                     const std::vector<std::string>& chosen);

} // namespace corvel_core
