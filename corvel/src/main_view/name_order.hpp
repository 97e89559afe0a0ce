#pragma once

#include <string>
#include <string_view>

namespace corvel::main_window {

// The name as the lists sort it: ui::lower_case_key (the full Unicode lower case, UTF-8 bytes).
std::string name_sort_key(std::string_view name);

// -1, 0 or 1 as the sort keys of a and b compare byte by byte (a prefix comes first).
int compare_names(std::string_view a, std::string_view b);

} // namespace corvel::main_window
