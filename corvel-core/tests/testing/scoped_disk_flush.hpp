#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace corvel_core::testing {

// Whether the open file is the file at `path` (the same device and inode; volume and file index on Windows).
bool is_file_at(std::FILE* file, const std::filesystem::path& path);

// Stands in for the library's disk flush for the life of the object: records what each flushed file held at that
// moment, and fails `failures` calls with "Input/output error": the first ones, or those after the first `passes`;
// or, where files are written side by side, the first `failures` flushes of one file, each after a pause in which the
// others go on.
class ScopedDiskFlush {
public:
    explicit ScopedDiskFlush(std::size_t failures = 0, std::size_t passes = 0);
    ScopedDiskFlush(const std::filesystem::path& failing_file, std::size_t failures);
    ~ScopedDiskFlush();
    ScopedDiskFlush(const ScopedDiskFlush&) = delete;
    ScopedDiskFlush& operator=(const ScopedDiskFlush&) = delete;

    // The content of the file at each flush call, in call order.
    std::vector<std::string> flushed() const;
};

} // namespace corvel_core::testing
