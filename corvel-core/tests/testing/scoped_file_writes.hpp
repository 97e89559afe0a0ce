#pragma once

#include <cstddef>
#include <filesystem>

namespace corvel_core::testing {

// Stands in for the library's file writes for the life of the object: fails the first `failures` writes to
// `failing_file` with "Input/output error", each after half of its bytes reached the file and a pause in which
// files written side by side go on. A write that fails like that, and then its put-back too, is a write that cannot
// be undone.
class ScopedFileWrites {
public:
    ScopedFileWrites(const std::filesystem::path& failing_file, std::size_t failures);
    ~ScopedFileWrites();
    ScopedFileWrites(const ScopedFileWrites&) = delete;
    ScopedFileWrites& operator=(const ScopedFileWrites&) = delete;
};

} // namespace corvel_core::testing
