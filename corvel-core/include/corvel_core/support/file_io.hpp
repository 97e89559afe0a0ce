#pragma once

#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace corvel_core {

// The whole content of a file; on failure the platform's text of the I/O error alone
// (a folder fails too, e.g. "Is a directory").
Result<std::string> read_file(const std::filesystem::path& path);

// The whole content of a file as bytes; failures as read_file.
Result<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path);

// Whether the existing file may be opened for writing (a read-only file, or one without write permission, may not);
// opens it without changing it. Error: the platform's text of why it cannot be opened.
Result<void> can_write_in_place(const std::filesystem::path& path);

// The whole content of a file and the stamp it had while it was read (read again while the file changed under the
// read); failures as read_file.
struct StampedBytes {
    std::vector<std::uint8_t> bytes;
    platform::FileStamp stamp;
};
Result<StampedBytes> read_file_stamped(const std::filesystem::path& path);

// Writes bytes to the path, replacing the file's content in place; on failure the platform's text of the
// I/O error alone (the file may then be partly written).
Result<void> write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Result<void> write_file(const std::filesystem::path& path, std::string_view text);

} // namespace corvel_core
