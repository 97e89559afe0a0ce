#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace corvel::i18n {

// The locale every lookup uses: "en" at start, then the configured or chosen one. Any thread may read it; it is set
// on the UI thread, and Qt's own texts follow it (use_qt_translations).
std::string current_locale();
void set_current_locale(std::string locale);

// The text of `key` for `locale`: that locale's table, then the locale cut at its last "-" (trailing "-x" removed)
// as long as it holds a "-", then "en"; absent when none has the key.
std::optional<std::string_view> try_translate(std::string_view locale, std::string_view key);

// One "%{name}" placeholder and the text put in its place.
using Placeholder = std::pair<std::string_view, QString>;

// Fills "%{name}" placeholders: names not given stay as written, inserted values are not scanned again.
QString substitute(std::string_view text, std::span<const Placeholder> values);

// The visible text of `key` in the current locale (the key itself when no table has it), placeholders filled.
QString translate(std::string_view key, std::initializer_list<Placeholder> values = {});

} // namespace corvel::i18n

namespace corvel {

// Every folder shows texts, so the one call they all make reads unqualified in any corvel namespace. It is the
// only name the app brings into corvel itself; scripts/check-dependencies lets i18n/ do this and nothing else.
using i18n::translate;

} // namespace corvel
