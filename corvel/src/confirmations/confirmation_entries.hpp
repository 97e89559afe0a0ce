#pragma once

#include <corvel_core/sections/catalog.hpp>

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::confirmations {

// The kind of a listed dialog: the catalog's four kinds, and `Other` for keys the catalog does not know.
enum class ConfirmationCategory : std::uint8_t { Question = 0, Warning = 1, Notice = 2, Welcome = 3, Other = 255 };

// The category filter: every entry, or one category.
using CategoryFilter = std::optional<ConfirmationCategory>;

// The chip order of the categories.
inline constexpr ConfirmationCategory CATEGORY_ORDER[] = {ConfirmationCategory::Question, ConfirmationCategory::Warning,
                                                          ConfirmationCategory::Notice, ConfirmationCategory::Welcome,
                                                          ConfirmationCategory::Other};

// The word of a category ("question" ... "other") and of the filter ("all" for every entry).
std::string_view category_word(CategoryFilter filter);

// One listed dialog, with its texts in the display language.
struct ConfirmationEntry {
    std::string key;
    QString title;               // the key itself when the catalog has no title for it
    std::optional<QString> body; // absent when the catalog has none or does not know the key
    std::optional<std::uint8_t> answer;
    ConfirmationCategory kind = ConfirmationCategory::Other;
};

// "zh" for a locale code beginning with "zh", else "en": the language of the catalog's texts.
std::string_view display_language(std::string_view locale);

// The dialogs the editor lists: every catalog dialog whose answer is known or that `loaded` suppresses, then the
// keys of `loaded` the catalog does not know; sorted by their lower-case titles (byte order), equal titles kept in
// that order.
std::vector<ConfirmationEntry> localized_entries(const std::vector<corvel_core::Confirmation>& catalog,
                                                 const std::set<std::string>& loaded, std::string_view language);

// The categories that entries have, in chip order.
std::vector<ConfirmationCategory> categories_present(const std::vector<ConfirmationEntry>& entries);

// The search text as a query: white space trimmed at both ends, full lower case.
QString search_query(const QString& search_text);

// What the list shows.
struct EntryFilter {
    CategoryFilter category;
    bool suppressed_only = false;
    QString query; // as search_query gives it
};

// Whether the entry passes the category, the suppressed-only switch and the query (found in its key, title or
// body, lower-cased).
bool matches_filter(const EntryFilter& filter, const std::set<std::string>& suppressed, const ConfirmationEntry& entry);

// The number of keys in one set and not the other: the unsaved changes.
std::size_t change_count(const std::set<std::string>& loaded, const std::set<std::string>& suppressed);

// The body's words joined by single spaces; absent without a body.
std::optional<QString> body_preview(const std::optional<QString>& body);

// The translation key naming a switched-on dialog's answer: "confirmations.answerYes" for 6, "confirmations.answerOk"
// for 1, none for any other answer.
const char* answer_label_key(std::optional<std::uint8_t> answer);

} // namespace corvel::confirmations
