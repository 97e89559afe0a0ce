/*
 * Checks and repairs UTF-8, converts UTF-16LE to UTF-8 and encodes single code points. Validation
 * and repair both rest on sequence_at, whose sign tells a good sequence from a bad one and whose
 * size tells how far to move. append_utf8 does the encoding for the repair and for the UTF-16
 * conversion.
 */
#include "keelcodec/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace keelcodec {
namespace {

// Length of the well-formed UTF-8 sequence at `pos`, or of its maximal ill-formed prefix as a negative number
// (at least -1), following the ranges of the Unicode standard's table of well-formed byte sequences.
inline std::ptrdiff_t sequence_at(std::string_view bytes, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, so they are refused below together with stray
    // continuation bytes and leads above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrower range of the second byte rules out overlong forms after 0xE0 and the
        // surrogates, U+D800 to U+DFFF, after 0xED.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Here it rules out overlong forms after 0xF0 and code points above U+10FFFF after 0xF4.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else {
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= bytes.size() || byte(pos + i) < low || byte(pos + i) > high) {
            // The offending byte is not counted: E2 82 41 gives -2, so 41 is read again as a
            // character of its own.
            return -static_cast<std::ptrdiff_t>(i);
        }
        // Only the second byte has a special range.
        low = 0x80;
        high = 0xBF;
    }
    return static_cast<std::ptrdiff_t>(length);
}

} // namespace

bool is_valid_utf8(std::string_view bytes)
{
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    for (std::size_t pos = 0; pos < bytes.size();) {
        // ASCII runs dominate settings texts; skip them eight bytes at a time, without the table walk.
        if (bytes.size() - pos >= sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            // The copy avoids a misaligned read, as `pos` can be any offset.
            std::memcpy(&word, bytes.data() + pos, sizeof word);
            if ((word & high_bits) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        if (static_cast<std::uint8_t>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::ptrdiff_t length = sequence_at(bytes, pos);
        if (length < 0) {
            return false;
        }
        pos += static_cast<std::size_t>(length);
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::ptrdiff_t length = sequence_at(bytes, pos);
        if (length > 0) {
            out.append(bytes.substr(pos, static_cast<std::size_t>(length)));
            pos += static_cast<std::size_t>(length);
        }
        else {
            // One replacement character stands for the whole ill-formed prefix: E2 82 41 becomes
            // U+FFFD and "A". The length is never zero, so the loop moves on in both branches.
            append_utf8(out, U'\uFFFD');
            pos += static_cast<std::size_t>(-length);
        }
    }
    return out;
}

std::optional<std::string> utf16le_to_utf8(std::string_view units)
{
    std::string out;
    out.reserve(units.size());
    const auto unit = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<std::uint8_t>(units[2 * i]) |
                                     (static_cast<std::uint8_t>(units[2 * i + 1]) << 8));
    };
    const std::size_t count = units.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t first = unit(i);
        if (first < 0xD800 || first > 0xDFFF) {
            append_utf8(out, first);
            continue;
        }
        // A low surrogate without a high one before it, or a high one in the last unit, fails the
        // whole conversion.
        if (first > 0xDBFF || i + 1 == count) {
            return std::nullopt;
        }
        const char16_t second = unit(i + 1);
        if (second < 0xDC00 || second > 0xDFFF) {
            return std::nullopt;
        }
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        append_utf8(out, 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00));
        ++i;
    }
    return out;
}

// The code point is not checked, so callers must not pass surrogates or values above U+10FFFF. As
// an example, U+20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t code_point)
{
    const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (code_point < 0x80) {
        put(code_point);
    }
    else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    }
    else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
    else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

} // namespace keelcodec
