#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct zip;

namespace corvel_core::testing {

// One entry of a test archive: its name and its bytes.
struct ZipEntry {
    std::string name;
    std::string bytes;
};

// An empty archive at `path` opened for writing, through the path's own UTF-16 text on Windows. Throws on failure.
zip* create_zip(const std::filesystem::path& path);

// Throws with the archive library's text when `failed` is set.
void check_zip(int failed, zip* archive);

// An archive holding the entries in order, bytes as given (DEFLATE), written with the archive library directly.
void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// manifest.json listing the files with the SHA-256 of the given bytes.
std::string manifest_text(const std::vector<ZipEntry>& files);

// An export-like archive: the files, then a manifest that lists them.
void write_export(const std::filesystem::path& path, std::vector<ZipEntry> files);

// Replaces the CRC-32 that the local and central headers of the archive at `path` give for the named entry, so
// reading it fails its check. Throws when there is no such entry.
void corrupt_crc(const std::filesystem::path& path, const std::string& name);

// Makes the local and central headers of the archive at `path` state `size` as the named entry's inflated size.
// Throws when there is no such entry.
void understate_size(const std::filesystem::path& path, const std::string& name, std::uint32_t size);

} // namespace corvel_core::testing
