#pragma once

#include <corvel_core/support/result.hpp>

#include <array>
#include <string_view>

namespace corvel {

// One selectable language: its locale code (a built-in table) and its label, shown untranslated.
struct Language {
    std::string_view code;
    std::string_view label;
};

inline constexpr std::array<Language, 2> LANGUAGES{{{"en", "English"}, {"zh-CN", "中文"}}};

// Makes `code` the current locale at once, stores it in settings.json through the global Store (a failed write
// keeps the choice for this run) and redraws every window. Result: the settings.json write.
corvel_core::Result<void> set_language(std::string_view code);

// The language chips' handler: switches to LANGUAGES[index]; an index without a row changes nothing.
void on_language_selected(int index);

} // namespace corvel
