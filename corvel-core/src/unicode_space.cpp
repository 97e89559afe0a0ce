/*
 * Finds white space by decoding UTF-8 code points of up to three bytes and testing them against
 * one list of ranges. Trimming measures spaces forward from the start and backward from the end
 * and returns a view into the caller's text; removal scans once and builds a new string.
 */
#include "unicode_space.hpp"

#include <cstddef>
#include <cstdint>

namespace corvel_core {
namespace {

// Length in bytes of the white-space code point encoded at `at`; 0 when none starts there.
std::size_t space_at(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return is_unicode_space(lead) ? 1 : 0;
    // Every non-ASCII white-space code point lies below U+10000: two or three bytes.
    if (lead >= 0xC2 && lead <= 0xDF && at + 1 < text.size()) {
        // For C2 A0 this gives (0x02 << 6) | 0x20 = 0xA0, a two-byte space. The value counts only
        // if the second byte is a continuation byte, tested next.
        const char32_t code = (char32_t(lead & 0x1F) << 6) | (byte(at + 1) & 0x3F);
        return (byte(at + 1) & 0xC0) == 0x80 && is_unicode_space(code) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF && at + 2 < text.size()) {
        if ((byte(at + 1) & 0xC0) != 0x80 || (byte(at + 2) & 0xC0) != 0x80)
            return 0;
        const char32_t code =
            (char32_t(lead & 0x0F) << 12) | (char32_t(byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
        return is_unicode_space(code) ? 3 : 0;
    }
    // Stray continuation bytes, four-byte leads and sequences cut off by the end of the text count
    // as non-space.
    return 0;
}

// Length of the white-space code point that ends just before `end`, or 0.
std::size_t space_before(std::string_view text, std::size_t end)
{
    // Tries each start that could end at `end`. For E3 80 80, lengths 1 and 2 start on a
    // continuation byte and give 0; length 3 matches.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length)
        if (space_at(text, end - length) == length)
            return length;
    return 0;
}

} // namespace

bool is_unicode_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = space_at(text, begin);
        if (length == 0)
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t length = space_before(text, end);
        if (length == 0)
            break;
        end -= length;
    }
    return text.substr(begin, end - begin);
}

std::string remove_unicode_space(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = space_at(text, at);
        // Copying one byte at a time keeps longer characters whole, since no space starts at a
        // continuation byte.
        if (length == 0)
            kept += text[at++];
        else
            at += length;
    }
    return kept;
}

} // namespace corvel_core
