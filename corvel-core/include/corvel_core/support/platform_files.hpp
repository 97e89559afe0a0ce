#pragma once

#include <corvel_core/support/result.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

// Opening files and pushing their content to the disk: the part of the platform layer that touches open files.
namespace corvel_core::platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file with an fopen mode ("rb", "wb", "ab"); on Windows through the path's own UTF-16 text, so every
// name opens. Null on failure, with errno set.
FileHandle open_file(const std::filesystem::path& path, const char* mode);

// Pushes what was written to the open file through the C library's and the system's caches to the storage device
// (fflush, then fsync; FlushFileBuffers on Windows). Error: the platform's text.
Result<void> flush_to_disk(std::FILE* file);

// The system call of flush_to_disk after the C library's flush, replaceable so that tests can watch or fail it.
using DiskFlush = Result<void> (*)(std::FILE* file);

// Replaces that call for every thread; null restores the system's own.
void set_disk_flush(DiskFlush flush);

} // namespace corvel_core::platform
