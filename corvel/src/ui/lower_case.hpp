#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace corvel::ui {

// The text in full Unicode lower case: QString's mapping of every character, and a capital sigma that ends a word
// (a letter before it, none after it) as the final form ς.
QString full_lower_case(const QString& text);

// The UTF-8 bytes of full_lower_case(text): a sort key for case-blind lists compared byte by byte.
std::string lower_case_key(const QString& text);

// -1, 0 or 1 as the lower_case_key of the UTF-8 names a and b compare byte by byte (a prefix comes first): the order
// of the lists sorted by name.
int compare_names(std::string_view a, std::string_view b);

} // namespace corvel::ui
