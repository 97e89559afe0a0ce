#pragma once

#include <string_view>

namespace corvel::i18n {

// The packed built-in tables, generated at build time from resources/i18n/<locale>.json.
extern const std::string_view ENGLISH_TABLE;
extern const std::string_view SIMPLIFIED_CHINESE_TABLE;

} // namespace corvel::i18n
