#include "support/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvel_core {
namespace {

// Length of the well-formed sequence starting at `at`, or 0 when it is ill-formed.
std::size_t sequence_length(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    if (at + length > bytes.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

} // namespace

bool is_valid_utf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        // Eight ASCII bytes at a time: nearly every key and name of a settings file is ASCII.
        if (std::uint64_t word = 0; at + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + at, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += sizeof word;
                continue;
            }
        }
        const std::size_t length = sequence_length(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequence_length(bytes, at);
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            ++at;
        }
        else {
            text.append(bytes.substr(at, length));
            at += length;
        }
    }
    return text;
}

} // namespace corvel_core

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
        while (start > first && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
            --start;
        const std::size_t length = white_space_at(text, start);
        if (length == 0 || start + length != last)
            break;
        last = start;
    }
    return text.substr(first, last - first);
}

} // namespace corvel_core
