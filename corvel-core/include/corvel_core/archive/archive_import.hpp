#pragma once

#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/progress.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvel_core {

// The most bytes the entries of one archive may state that they hold together (no entry inflates past its stated
// size). Settings files are 1 to 2 MB, so 4 GiB holds some two thousand: every file of a player with a hundred
// characters and ten backups of each. Without it the bound of each entry alone would let a crafted archive of a few
// MB make an import read and write 1 TiB.
inline constexpr std::uint64_t MAX_IMPORT_TOTAL_BYTES = std::uint64_t{4} << 30;

// How many times its own size an archive's entries may state that they hold together, beyond a floor of
// IMPORT_INFLATION_FLOOR: settings files deflate to a fifth of their size or so, while 16 MiB of zeros deflate to
// 16 KB. Reading an archive then costs about what its own size warrants: inflating what a crafted archive of a few
// MB states at 4 GiB took seconds, each entry's bytes being worth reading before they are judged.
inline constexpr std::uint64_t MAX_IMPORT_INFLATION = 100;
inline constexpr std::uint64_t IMPORT_INFLATION_FLOOR = std::uint64_t{256} << 20;

// A file of the archive that an import does not write, whatever is chosen, and why: "not a file an export writes",
// "not a settings file: {codec error}" (a core_*.dat or .bak that does not decode), "not an object of aliases"
// (an aliases.json that does not parse or holds a value that is not a text).
struct RefusedFile {
    std::string relative_path;
    std::string reason;

    bool operator==(const RefusedFile&) const = default;
};

// What the archive states of one entry: its inflated bytes' CRC-32 and their size.
struct EntryStamp {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;

    bool operator==(const EntryStamp&) const = default;
};

// The entries a preview read whole and found fit to be written, by relative path, each with what the archive
// stated of it then. The import that follows takes the content of such an entry as judged when it is the same
// archive and the archive still states the same of the entry (whose bytes the import checks against that CRC-32 as
// it inflates them), instead of judging it again.
struct JudgedEntries {
    std::filesystem::path archive;
    std::map<std::string, EntryStamp> sound;
};

// How an archive import sorts the manifest's files against the disk; relative paths in manifest order.
struct ImportPreview {
    std::vector<std::string> new_files; // the destination does not exist
    std::vector<std::string> conflicts; // it exists with another SHA-256 than the manifest's
    std::vector<std::string> unchanged; // it exists with the manifest's SHA-256
    std::vector<RefusedFile> refused;   // not to be imported: its path or (when it differs) its content
    JudgedEntries judged;               // for the import that follows
};

// What an archive import did.
struct ImportOutcome {
    std::uint64_t imported = 0;  // files written: new files and overwritten conflicts
    std::uint64_t skipped = 0;   // manifest elements not written
    std::uint64_t backed_up = 0; // pre-import copies made
    // Chosen conflicts left as they were because their pre-import copy could not be made (counted in skipped).
    std::vector<std::string> not_backed_up;
    // Files not written for their path or their content, as the preview lists them (counted in skipped).
    std::vector<RefusedFile> refused;
};

// Sorts every manifest file into new, conflicting and unchanged by the destination's SHA-256, or into refused by
// its path and, for a new file or a conflict, by the content of its entry (a settings file whose first inflated
// bytes are no settings file's is refused without inflating the rest); writes nothing. Errors: those of
// game_settings_root ("EVE settings directory not found"), open_archive, read_export_manifest,
// "Archive holds more than 4 GiB of files" (MAX_IMPORT_TOTAL_BYTES) and "Archive's files would take more than 100
// times its own size" (MAX_IMPORT_INFLATION), both before any entry is read, archive_target_path,
// "Failed to read {}: {}" for a destination that exists but cannot be read, and "Failed to read {} from archive: {}"
// for an entry whose read fails (its CRC-32 among others), that is larger than MAX_ARCHIVE_ENTRY_BYTES ("entry is
// larger than 16 MiB") or that holds more than the archive states.
Result<ImportPreview> preview_import(const AppPaths& paths, const std::filesystem::path& archive_path);

// Writes the archive's new files and the chosen conflicts (each copied first to "backups/pre_import_<name>_<start
// seconds>" beside it, aliases.json too, or when that name is taken "...-2", "...-3" and so on, so that no earlier
// copy is ever replaced; a conflict whose copy fails is neither copied nor written, and is listed in
// not_backed_up). A file refused for its path, or (where it would be written) for its content, is
// listed in refused. Every entry, path and
// destination is checked before the first write, so a refused archive changes nothing. Errors: preview_import's;
// once writing began, "Failed to read {} from archive: {}", "Failed to create directory: {}" or "Failed to write {}:
// {}", each followed by " ({} of {} files imported)".
// Files are read and flushed side by side but take effect in manifest order, the first failure leaving every later
// one untouched; what the outcome or an error counts as imported is on the disk for good, folders included.
// `progress` counts the planned writes (new files and chosen conflicts) as each is done with. `previewed` is the
// preview's judgement of the same archive, when the import follows one: what it judged is not judged again.
Result<ImportOutcome> import_archive(const AppPaths& paths, const std::filesystem::path& archive_path,
                                     const std::vector<std::string>& chosen, const Progress& progress = {},
                                     const JudgedEntries& previewed = {});

} // namespace corvel_core
