/*
 * Trims by comparing bytes with a list of encoded white-space characters, without decoding code
 * points. One helper measures the white space at a position; the trimming walks forward with it,
 * then backward, and returns a view into the caller's text, which must outlive it.
 */
#include "support/utf8.hpp"

#include <cstddef>
#include <cstdint>

namespace corvel_core {
namespace {

// Byte length of the white-space character that starts at `at`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t at)
{
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
        return 1;
    static constexpr std::string_view multi_byte[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (std::string_view space : multi_byte)
        if (text.substr(at).starts_with(space))
            return space.size();
    return 0;
}

} // namespace

std::string_view trim_white_space(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size()) {
        const std::size_t length = white_space_at(text, first);
        if (length == 0)
            break;
        first += length;
    }
    std::size_t last = text.size();
    while (last > first) {
        // Step back to the start of the last character (past its continuation bytes) and test it.
        std::size_t start = last - 1;
        // Stopping at `first` keeps the walk out of the part already trimmed.
        while (start > first && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
            --start;
        const std::size_t length = white_space_at(text, start);
        // The match must reach exactly to `last`. For "a" followed by C2 A0 80, `start` is 1 and
        // the length 2, but `last` is 4, so the stray byte stays and trimming stops.
        if (length == 0 || start + length != last)
            break;
        last = start;
    }
    return text.substr(first, last - first);
}

} // namespace corvel_core
