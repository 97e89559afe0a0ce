#pragma once

#include <string_view>
#include <unordered_map>

namespace corvel::i18n {

// One parsed translation table: key -> text, both referring into the packed built-in text.
using ParsedTable = std::unordered_map<std::string_view, std::string_view>;

// Parses a packed table: "<count>;" then per entry "<key bytes>,<text bytes>;<key><text>". A later text of the same
// key replaces an earlier one. The built-in tables are well-formed; a malformed one is a programming error that
// stops the program.
ParsedTable parse_locale_table(std::string_view packed);

} // namespace corvel::i18n
