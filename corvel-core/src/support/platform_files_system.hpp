#pragma once

#include <corvel_core/support/platform_files.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The system's own file calls, one file per system (platform_files_posix.cpp, platform_files_windows.cpp, the build
// takes the one of its system), under the file system that platform_files.cpp hands out.
namespace corvel_core::platform {

// Clears the error state that last_file_error_text reads, so that a failure of the next call is not told with an
// older one's text.
void clear_file_errors();

// What last_file_error_text tells of an open refused because the path names a named pipe, a device or a folder.
inline constexpr std::string_view not_regular_file_text = "not a regular file";
// Marks this thread's last open as refused so, until forget_not_regular_file (which clear_file_errors calls).
void note_not_regular_file();
void forget_not_regular_file();
bool refused_as_not_regular_file();

// Opens only a regular file (links followed), without waiting on a pipe or device; anything else is refused as
// not_regular_file_text.
FileHandle system_open(const std::filesystem::path& path, const char* mode);
FileHandle system_create_new(const std::filesystem::path& path, unsigned mode);
// The flush of what the system holds of the file to the disk, after the C library's own buffer is flushed.
Result<void> system_disk_flush(std::FILE* file);
// The new size of a file whose C library buffer is flushed.
Result<void> system_truncate(std::FILE* file, std::uint64_t size);
Result<FileStamp> system_open_stamp(std::FILE* file);
Result<std::optional<FileStamp>> system_stamp(const std::filesystem::path& path);
Result<void> system_set_last_write_time(const std::filesystem::path& path, TimePoint time);
Result<void> system_folder_flush(const std::filesystem::path& folder);
Result<std::vector<std::filesystem::directory_entry>> system_list(const std::filesystem::path& folder);
Result<void> system_replace(const std::filesystem::path& from, const std::filesystem::path& to);
Result<bool> system_move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to);
Result<void> system_remove(const std::filesystem::path& path);
// Absent when the lock is still held once `wait` has passed, whatever keeps it from being taken.
Result<std::optional<FileLock>> system_lock(const std::filesystem::path& lock_file, std::chrono::milliseconds wait);
Result<bool> system_owned_by_this_user(const std::filesystem::path& path);
bool system_open_to_other_users(const std::filesystem::path& folder);

} // namespace corvel_core::platform
