#include "base64.hpp"

#include <array>
#include <cstdint>

namespace keelcodec {
namespace {

// Table-driven, three bytes at a time: the JSON form writes and reads every byte blob of a settings file through
// here, and a constant-time codec (libsodium's) took a quarter of from_json.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t not_base64 = 0xFF;

constexpr std::array<std::uint8_t, 256> sextets = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(not_base64);
    for (std::uint8_t i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = i;
    }
    return table;
}();

std::uint8_t byte_at(std::string_view bytes, std::size_t i)
{
    return static_cast<std::uint8_t>(bytes[i]);
}

} // namespace

std::string base64_encode(std::string_view bytes, std::string_view prefix)
{
    std::string text(prefix.size() + (bytes.size() + 2) / 3 * 4, '=');
    prefix.copy(text.data(), prefix.size());
    char* out = text.data() + prefix.size();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group =
            std::uint32_t{byte_at(bytes, i)} << 16 | std::uint32_t{byte_at(bytes, i + 1)} << 8 | byte_at(bytes, i + 2);
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 0x3F];
        *out++ = alphabet[(group >> 6) & 0x3F];
        *out++ = alphabet[group & 0x3F];
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        const std::uint32_t group =
            std::uint32_t{byte_at(bytes, i)} << 16 | (left == 2 ? std::uint32_t{byte_at(bytes, i + 1)} << 8 : 0);
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 0x3F];
        if (left == 2) {
            *out = alphabet[(group >> 6) & 0x3F];
        }
    }
    return text;
}

std::optional<std::string> base64_decode(std::string_view text)
{
    // Only the canonical form of each byte string is accepted: padding to a multiple of four, no other characters,
    // and no bits set in the last character beyond the bytes it carries.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::string bytes(text.size() / 4 * 3 - padding, '\0');
    char* out = bytes.data();
    const std::size_t whole = text.size() - (padding ? 4 : 0);
    for (std::size_t i = 0; i < whole; i += 4) {
        const std::uint8_t a = sextets[static_cast<unsigned char>(text[i])];
        const std::uint8_t b = sextets[static_cast<unsigned char>(text[i + 1])];
        const std::uint8_t c = sextets[static_cast<unsigned char>(text[i + 2])];
        const std::uint8_t d = sextets[static_cast<unsigned char>(text[i + 3])];
        if (((a | b | c | d) & 0xC0) != 0) {
            return std::nullopt;
        }
        const std::uint32_t group = std::uint32_t{a} << 18 | std::uint32_t{b} << 12 | std::uint32_t{c} << 6 | d;
        *out++ = static_cast<char>(group >> 16);
        *out++ = static_cast<char>(group >> 8);
        *out++ = static_cast<char>(group);
    }
    if (padding) {
        const std::size_t i = whole;
        const std::uint8_t a = sextets[static_cast<unsigned char>(text[i])];
        const std::uint8_t b = sextets[static_cast<unsigned char>(text[i + 1])];
        const std::uint8_t c = padding == 1 ? sextets[static_cast<unsigned char>(text[i + 2])] : 0;
        if (((a | b | c) & 0xC0) != 0) {
            return std::nullopt;
        }
        // The bits past the last byte must be zero.
        if ((padding == 2 && (b & 0x0F) != 0) || (padding == 1 && (c & 0x03) != 0)) {
            return std::nullopt;
        }
        *out++ = static_cast<char>(a << 2 | b >> 4);
        if (padding == 1) {
            *out = static_cast<char>((b & 0x0F) << 4 | c >> 2);
        }
    }
    return bytes;
}

} // namespace keelcodec
