#pragma once

#include <string>
#include <string_view>

namespace corvel_core {

// The text lower-cased letter by letter (Unicode simple case mapping of the Latin, Greek, Cyrillic, Armenian and
// Georgian letters and the fullwidth Latin ones; other characters, and bytes that are not UTF-8, stay as they are).
std::string unicode_lower(std::string_view text);

} // namespace corvel_core
