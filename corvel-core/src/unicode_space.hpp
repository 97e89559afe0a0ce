#pragma once

#include <string>
#include <string_view>

namespace corvel_core {

// Whether the code point has the Unicode White_Space property.
bool is_unicode_space(char32_t code_point);

// The text without Unicode white space at either end. Bytes that are not UTF-8 count as non-space.
std::string_view trim_unicode_space(std::string_view text);

// The text with every Unicode white-space character removed, wherever it stands.
std::string remove_unicode_space(std::string_view text);

} // namespace corvel_core
