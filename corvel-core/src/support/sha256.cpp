/*
 * Hashes bytes in memory or a whole file with libsodium's SHA-256 and gives the digest as
 * lowercase hexadecimal text; the text and file forms both end in the span overload.
 */
#include <corvel_core/support/sha256.hpp>

#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>

#include <sodium.h>

#include <array>

namespace corvel_core {

std::string sha256_hex(std::span<const std::uint8_t> bytes)
{
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const unsigned char byte : digest) {
        // The high half comes first: byte 0xA7 adds 'a', then '7', so the 32 digest bytes give 64
        // characters.
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string sha256_hex(std::string_view bytes)
{
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Result<std::string> file_sha256(const std::filesystem::path& path)
{
    // The whole file is held in memory before hashing starts.
    const auto bytes = read_file_bytes(path);
    if (!bytes)
        return std::unexpected("Failed to read " + platform::path_text(path) + ": " + bytes.error());
    return sha256_hex(*bytes);
}

} // namespace corvel_core
