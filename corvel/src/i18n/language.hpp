#pragma once

#include <corvel_core/support/result.hpp>

#include <array>
#include <functional>
#include <string_view>

namespace corvel::i18n {

// One selectable language: its locale code (a built-in table) and its label, shown untranslated.
struct Language {
    std::string_view code;
    std::string_view label;
};

inline constexpr std::array<Language, 2> LANGUAGES{{{"en", "English"}, {"zh-CN", "中文"}}};

// Where set_language() keeps the chosen locale (settings.json); handed in by whoever owns the settings. Without one
// the choice holds for this run only.
void set_language_writer(std::function<corvel_core::Result<void>(std::string_view code)> writer);

// Makes `code` the current locale at once, stores it through the language writer (a failed write keeps the choice
// for this run) and redraws every window. Result: the write.
corvel_core::Result<void> set_language(std::string_view code);

// The language chips' handler: switches to LANGUAGES[index]; an index without a row changes nothing.
void on_language_selected(int index);

} // namespace corvel::i18n
