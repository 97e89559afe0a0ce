#pragma once

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

// Opening files and pushing their content to the disk: the part of the platform layer that touches open files.
namespace corvel_core::platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file with an fopen mode ("rb", "wb", "ab"); on Windows through the path's own UTF-16 text, so every
// name opens. Null on failure, with errno set.
FileHandle open_file(const std::filesystem::path& path, const char* mode);

// Creates the file for writing and opens it, failing when anything already has that name, a link included, which
// is not followed (O_CREAT|O_EXCL|O_NOFOLLOW; CREATE_NEW on Windows). `mode` gives the POSIX permission bits, less
// the umask. Null on failure, with the error kept for last_file_error_text.
FileHandle create_new_file(const std::filesystem::path& path, unsigned mode = 0666);

// Moves the file `from` onto `to` in one step, replacing what `to` held (rename; on Windows MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). Both must be in one folder's file system. Error: the
// platform's text.
Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves the file `from` to `to` in one step unless something already has the name `to`: then nothing moves and
// the result is false. Error: the platform's text.
Result<bool> move_file_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates a fresh folder inside `parent`, named `prefix` and a random suffix, that only this user can enter or
// change (0700, owned by us, not a link; on Windows a new folder under the user's own temporary folder), and
// returns its path. Error: the platform's text, or "Folder {} is open to other users".
Result<std::filesystem::path> create_private_folder(const std::filesystem::path& parent, std::string_view prefix);

// The platform's text of why this thread's last open_file or create_new_file, or the last fread, fwrite, fflush or
// fclose on a file it opened, failed: errno's text; on Windows the system's own message of the error the C library took
// errno from (a file another process holds open: "The process cannot access the file because it is being used by
// another process.").
std::string last_file_error_text();

// Cuts the open file, or lengthens it with zero bytes, to `size` bytes, after the C library's own buffer reached
// the system. Error: the platform's text.
Result<void> resize_open_file(std::FILE* file, std::uint64_t size);

// Pushes what was written to the open file through the C library's and the system's caches to the storage device
// (fflush, then fsync; FlushFileBuffers on Windows). Error: the platform's text.
Result<void> flush_to_disk(std::FILE* file);

// The system call of flush_to_disk after the C library's flush, replaceable so that tests can watch or fail it.
using DiskFlush = Result<void> (*)(std::FILE* file);

// Replaces that call for every thread; null restores the system's own.
void set_disk_flush(DiskFlush flush);

// The file's last-write time to the full precision the file system keeps (on Windows 100 ns, where the C library's
// stat gives whole seconds); links followed. Error: the platform's text.
Result<TimePoint> last_write_time(const std::filesystem::path& path);

// Sets the file's last-write time, to the file system's precision; links followed. Error: the platform's text.
Result<void> set_last_write_time(const std::filesystem::path& path, TimePoint time);

} // namespace corvel_core::platform
