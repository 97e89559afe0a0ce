#pragma once

#include <keelcodec/utf8.hpp>

#include <string_view>

namespace corvel_core {

// The codec's rule, so that a game file's texts and the library's read the same bytes the same way.
using keelcodec::is_valid_utf8;
using keelcodec::utf8_lossy;

// The text without Unicode white space (ASCII blanks, U+0085, U+00A0, U+3000 and the other White_Space
// characters) at either end.
std::string_view trim_white_space(std::string_view text);

} // namespace corvel_core
