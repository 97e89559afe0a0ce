#pragma once

#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace corvel_core {

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits, first byte first.
std::string sha256_hex(std::span<const std::uint8_t> bytes);
std::string sha256_hex(std::string_view bytes);

// sha256_hex of the whole file; "Failed to read {}: {}" (the path, the platform's error text) when it cannot
// be read (a folder cannot).
Result<std::string> file_sha256(const std::filesystem::path& path);

} // namespace corvel_core
