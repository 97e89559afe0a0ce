#pragma once

#include <string>
#include <string_view>

namespace corvel_core {

// Whether the bytes are well-formed UTF-8 (no overlongs, surrogates or code points above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8, every ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

} // namespace corvel_core

namespace corvel_core {

// The text without Unicode white space (ASCII blanks, U+0085, U+00A0, U+3000 and the other White_Space
// characters) at either end.
std::string_view trim_white_space(std::string_view text);

} // namespace corvel_core
