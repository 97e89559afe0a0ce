/*
 * Turns the dialog catalog and the file's suppressed keys into the sorted list of entries that the
 * editor shows, and answers questions about that list without touching a widget. localized_entries
 * makes the list once per read; matches_filter then narrows it for each search or filter change,
 * and change_count compares the edited keys with the loaded ones. The functions keep no state
 * between calls, so all they depend on is in their arguments.
 */
#include "confirmations/confirmation_entries.hpp"

#include "ui/lower_case.hpp"
#include "ui/plain_labels.hpp"

#include <corvel_core/sections/confirmations.hpp>

#include <QRegularExpression>

#include <algorithm>
#include <ranges>

namespace corvel::confirmations {
namespace {

// Converts by number, so the library's kinds must keep the values 0 to 3 in the meaning
// ConfirmationCategory gives them; a kind added there needs an enumerator here.
ConfirmationCategory category_of(corvel_core::ConfirmationKind kind)
{
    return static_cast<ConfirmationCategory>(static_cast<std::uint8_t>(kind));
}

// Lowers the text but not the query: a query that has not been through search_query would find
// nothing if it held a capital.
bool contains_query(const QString& text, const QString& query)
{
    return ui::full_lower_case(text).contains(query);
}

} // namespace

// The dialog builds translation keys and object names from these words and looks its chips up by
// them, so a changed word has to change there too.
std::string_view category_word(CategoryFilter filter)
{
    if (!filter)
        return "all";
    switch (*filter) {
    case ConfirmationCategory::Question:
        return "question";
    case ConfirmationCategory::Warning:
        return "warning";
    case ConfirmationCategory::Notice:
        return "notice";
    case ConfirmationCategory::Welcome:
        return "welcome";
    case ConfirmationCategory::Other:
        return "other";
    }
    return "other";
}

// The test is a plain prefix: "zh-TW" and "zh_CN" give "zh", while "fr" and an empty locale give
// "en".
std::string_view display_language(std::string_view locale)
{
    return locale.starts_with("zh") ? "zh" : "en";
}

std::vector<ConfirmationEntry> localized_entries(const std::vector<corvel_core::Confirmation>& catalog,
                                                 const std::set<std::string>& loaded, std::string_view language)
{
    std::vector<ConfirmationEntry> entries;
    std::set<std::string_view> known;
    for (const auto& dialog : catalog) {
        known.insert(dialog.key);
        if (!dialog.answer && !loaded.contains(dialog.key))
            continue;
        const auto title = corvel_core::localized_text(dialog.title, language);
        const auto body = corvel_core::localized_text(dialog.body, language);
        entries.push_back({dialog.key, ui::from_utf8(title ? *title : std::string_view(dialog.key)),
                           body ? std::optional(ui::from_utf8(*body)) : std::nullopt, dialog.answer,
                           category_of(dialog.kind)});
    }
    for (const auto& key : loaded)
        if (!known.contains(key))
            entries.push_back({key, ui::from_utf8(key), std::nullopt, std::nullopt, ConfirmationCategory::Other});

    // Each title is lowered once here, not at every comparison, and the entries stay put until
    // their order is known. Titles "beta" and "Alpha" give ("beta", 0) and ("alpha", 1), which
    // sort to the indices 1, 0.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        order.emplace_back(ui::lower_case_key(entries[i].title), i);
    // Compares the lowered title alone; comparing whole pairs is not needed, since the stable sort
    // leaves equal titles in index order.
    std::ranges::stable_sort(order, {}, &std::pair<std::string, std::size_t>::first);
    std::vector<ConfirmationEntry> sorted;
    sorted.reserve(entries.size());
    // Each index occurs once in `order`, so no entry is moved from twice.
    for (const auto& [sort_key, index] : order)
        sorted.push_back(std::move(entries[index]));
    return sorted;
}

std::vector<ConfirmationCategory> categories_present(const std::vector<ConfirmationEntry>& entries)
{
    std::vector<ConfirmationCategory> present;
    for (const auto category : CATEGORY_ORDER)
        if (std::ranges::any_of(entries, [&](const auto& entry) { return entry.kind == category; }))
            present.push_back(category);
    return present;
}

QString search_query(const QString& search_text)
{
    return ui::full_lower_case(search_text.trimmed());
}

// `suppressed` is the edited set, so with suppressed_only an entry that was just switched off no
// longer passes.
bool matches_filter(const EntryFilter& filter, const std::set<std::string>& suppressed, const ConfirmationEntry& entry)
{
    if (filter.category && *filter.category != entry.kind)
        return false;
    if (filter.suppressed_only && !suppressed.contains(entry.key))
        return false;
    if (filter.query.isEmpty())
        return true;
    return contains_query(ui::from_utf8(entry.key), filter.query) || contains_query(entry.title, filter.query) ||
           (entry.body && contains_query(*entry.body, filter.query));
}

// With {a, b} loaded and {b, c} now suppressed, c counts as added and a as removed: 2. Switching a
// dialog and switching it back returns to 0.
std::size_t change_count(const std::set<std::string>& loaded, const std::set<std::string>& suppressed)
{
    std::size_t count = 0;
    for (const auto& key : suppressed)
        count += loaded.contains(key) ? 0 : 1;
    for (const auto& key : loaded)
        count += suppressed.contains(key) ? 0 : 1;
    return count;
}

std::optional<QString> body_preview(const std::optional<QString>& body)
{
    if (!body)
        return std::nullopt;
    // Static, so the pattern is compiled once. The Unicode option lets \s match spaces outside
    // ASCII as well, such as the ideographic space.
    static const QRegularExpression white_space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Skipping empty parts drops white space at both ends. A body of nothing but white space gives
    // an empty string, which is still a present value.
    return body->split(white_space, Qt::SkipEmptyParts).join(u' ');
}

// An absent answer equals neither number, so it ends at nullptr like an unlisted one.
const char* answer_label_key(std::optional<std::uint8_t> answer)
{
    if (answer == 6)
        return "confirmations.answerYes";
    if (answer == 1)
        return "confirmations.answerOk";
    return nullptr;
}

} // namespace corvel::confirmations
