/*
 * Lowercases UTF-8 text by fixed code point ranges, independent of the locale. unicode_lower
 * decodes one sequence at a time, lower maps the code point and append_utf8 encodes the result.
 * Bytes that form no sequence decoded here are copied as they are, so malformed text passes
 * through unchanged. The result is never longer than the input, but it can be shorter: U+0130
 * takes two bytes and becomes the single byte 'i'.
 */
#include "support/unicode_lower.hpp"

#include <cstddef>
#include <cstdint>

namespace corvel_core {
namespace {

bool between(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Of a pair of code points that hold the capital at its even (or odd) position and the small letter right after.
char32_t paired(char32_t c, bool capital_is_even)
{
    return (c % 2 == 0) == capital_is_even ? c + 1 : c;
}

char32_t lower(char32_t c)
{
    // The gap at 0xD7 is the multiplication sign, which has no small form.
    if (between(c, 'A', 'Z') || between(c, 0xC0, 0xD6) || between(c, 0xD8, 0xDE))
        return c + 0x20;
    // Must come before the paired ranges: U+0130 lies inside 0x100 to 0x137 and would otherwise
    // become 0x131, the dotless i.
    if (c == 0x130)
        return 'i';
    if (c == 0x178)
        return 0xFF;
    if (between(c, 0x100, 0x137) || between(c, 0x14A, 0x177) || between(c, 0x1E00, 0x1E95) ||
        between(c, 0x1EA0, 0x1EFF) || between(c, 0x460, 0x481) || between(c, 0x48A, 0x4BF) || between(c, 0x4D0, 0x52F))
        return paired(c, true);
    // In these ranges the capitals are odd: 0x139 becomes 0x13A, while 0x13A stays.
    if (between(c, 0x139, 0x148) || between(c, 0x179, 0x17E) || between(c, 0x4C1, 0x4CE))
        return paired(c, false);
    if (c == 0x1E9E)
        return 0xDF;
    if (c == 0x386)
        return 0x3AC;
    // The offset is decimal: 0x388 + 37 is 0x3AD.
    if (between(c, 0x388, 0x38A))
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (between(c, 0x38E, 0x38F))
        return c + 63;
    if (between(c, 0x391, 0x3A1) || between(c, 0x3A3, 0x3AB) || between(c, 0x410, 0x42F) || between(c, 0xFF21, 0xFF3A))
        return c + 0x20;
    if (between(c, 0x400, 0x40F))
        return c + 0x50;
    if (c == 0x4C0)
        return 0x4CF;
    if (between(c, 0x531, 0x556))
        return c + 0x30;
    if (between(c, 0x10A0, 0x10C5))
        return c + 0x1C60;
    return c;
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    }
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else {
        // Three bytes are enough because the caller decodes nothing above U+FFFF.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string unicode_lower(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // char may be signed, and a negative value would pass the lead < 0x80 test as ASCII.
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
        const std::uint8_t lead = byte(at);
        // Every letter with a case mapping here lies below U+10000, so only one- to three-byte sequences change.
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        }
        else if (lead >= 0xC2 && lead <= 0xDF && at + 1 < text.size() && (byte(at + 1) & 0xC0) == 0x80) {
            length = 2;
            code = (char32_t(lead & 0x1F) << 6) | (byte(at + 1) & 0x3F);
        }
        else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && at + 2 < text.size() &&
                 (byte(at + 1) & 0xC0) == 0x80 && (byte(at + 2) & 0xC0) == 0x80) {
            length = 3;
            code = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
        }
        // Leads 0xE0 and 0xED also end up here, as do four-byte sequences; lower has no mapping
        // for the code points they start. One byte is copied per turn, and the continuation bytes
        // after it match no branch either, so they follow unchanged.
        if (length == 0) {
            out += text[at++];
            continue;
        }
        append_utf8(out, lower(code));
        at += length;
    }
    return out;
}

} // namespace corvel_core
