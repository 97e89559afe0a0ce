#pragma once

// The writing half of an archive import: the files the plan chose, read from the archive and flushed to the disk side
// by side, taking effect one after another in archive order.

#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/archive/archive_reader.hpp>
#include <corvel_core/support/progress.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace corvel_core {

// One file the import will write, decided before anything is written.
struct PlannedWrite {
    const ManifestFileEntry* element;
    std::uint64_t entry_index;
    std::filesystem::path destination;
    bool overwrite; // a chosen conflict, written over in place after its pre-import copy; otherwise a new file
};

// "Failed to read {relative path} from archive: {reason}".
std::string entry_read_error(const std::string& relative_path, const std::string& reason);

// Writes the planned files and counts them into `outcome`. A new file is written whole under a temporary name beside
// its destination and flushed, then renamed onto a name nothing has taken; a conflict gets its pre-import copy (made
// durable first) and is written over in place through the guarded writer. The files are read and flushed on several
// threads but take effect in plan order, and the first failure stops the rest: no later file is touched, and
// nothing of a file that failed is left. Every folder that got a new file (and the parent of every folder made) is
// flushed before this returns, so the files counted are on the disk for good. Errors: "Failed to read {} from
// archive: {}", "Failed to read {}: {}", "Failed to create directory: {}" or "Failed to write {}: {}", each followed
// by " ({} of {} files imported)" counting only the files on the disk for good. `progress` counts the planned
// writes as each takes effect.
Result<void> write_planned_files(const OpenArchive& archive, std::span<const PlannedWrite> plan,
                                 std::uint64_t start_seconds, ImportOutcome& outcome, const Progress& progress);

} // namespace corvel_core
