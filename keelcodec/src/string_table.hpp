#pragma once

#include <optional>
#include <string_view>

namespace keelcodec {

// Entry `index` (1 to 195) of the built-in string table of STR_TABLE tags; nothing for any other index.
std::optional<std::string_view> string_table_entry(unsigned index);

} // namespace keelcodec
