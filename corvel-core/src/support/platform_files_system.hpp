#pragma once

#include <corvel_core/support/platform_files.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// The system's own file calls, one file per system (platform_files_posix.cpp, platform_files_windows.cpp, the build
// takes the one of its system), under the file system that platform_files.cpp hands out.
namespace corvel_core::platform {

// Clears the error state that last_file_error_text reads, so that a failure of the next call is not told with an
// older one's text.
void clear_file_errors();

FileHandle system_open(const std::filesystem::path& path, const char* mode);
Result<FileHandle> system_open_regular(const std::filesystem::path& path);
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
// Waits for the lock without a bound when `wait` is absent; absent when it is still held once `wait` has passed.
Result<std::optional<FileLock>> system_lock(const std::filesystem::path& lock_file,
                                            std::optional<std::chrono::milliseconds> wait);
Result<bool> system_owned_by_this_user(const std::filesystem::path& path);

} // namespace corvel_core::platform
