/*
 * Two independent checks on the bytes of a name, made without asking the system. The device check
 * compares the upper-cased part before the first dot with the reserved names; the other looks at
 * the characters and the ending of the whole name.
 */
#include "support/windows_file_names.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace corvel_core {
namespace {

std::string ascii_upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

} // namespace

bool is_windows_device_name(std::string_view component)
{
    // Without a dot the whole component is the stem. "con .tar.gz" gives "con ", then "con", and
    // matches as CON.
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    const std::string name = ascii_upper(stem);
    static constexpr std::array<std::string_view, 6> fixed{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::find(fixed.begin(), fixed.end(), name) != fixed.end())
        return true;
    if (!name.starts_with("COM") && !name.starts_with("LPT"))
        return false;
    // Exactly one digit may follow: "COM10" leaves "10" and is no device.
    const std::string_view digit = std::string_view(name).substr(3);
    const bool ascii_digit = digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9';
    const bool superscript = digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
    return ascii_digit || superscript;
}

bool has_only_windows_storable_characters(std::string_view name)
{
    constexpr std::string_view refused = "<>\"|?*";
    const bool bad_character = std::ranges::any_of(name, [&](char c) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and pass for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || refused.find(c) != std::string_view::npos;
    });
    return !bad_character && !name.ends_with('.') && !name.ends_with(' ');
}

} // namespace corvel_core
