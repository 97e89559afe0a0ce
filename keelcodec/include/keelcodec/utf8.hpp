#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keelcodec {

// Whether `bytes` are well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` as UTF-8 text, each ill-formed sequence replaced by one U+FFFD: a maximal subpart (a lead byte and
// the continuation bytes that may follow it, cut short as in E2 82) counts once, any other bad byte on its own.
std::string utf8_lossy(std::string_view bytes);

// UTF-16LE code units (two bytes each) as UTF-8; nothing when a surrogate is unpaired.
std::optional<std::string> utf16le_to_utf8(std::string_view units);

// Appends the UTF-8 form of the Unicode scalar value `code_point`.
void append_utf8(std::string& out, char32_t code_point);

} // namespace keelcodec
