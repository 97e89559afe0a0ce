/*
 * Turns a key into visible text for the current locale. translate() copies the locale out of a
 * shared slot, try_translate() tries it and its shorter forms before "en", and substitute() fills
 * the placeholders. Lookups pass views into tables parsed once and never changed afterwards; the
 * text is copied only in that last step.
 */
#include "i18n/i18n.hpp"

#include "i18n/builtin_tables.hpp"
#include "i18n/locale_table.hpp"
#include "i18n/qt_translations.hpp"

#include <atomic>
#include <memory>

namespace corvel::i18n {
namespace {

struct Registry {
    ParsedTable english = parse_locale_table(ENGLISH_TABLE);
    ParsedTable simplified_chinese = parse_locale_table(SIMPLIFIED_CHINESE_TABLE);

    const ParsedTable* table_for(std::string_view locale) const
    {
        // Codes match exactly, so "zh" alone has no table; null makes probe() report a miss.
        if (locale == "en")
            return &english;
        if (locale == "zh-CN")
            return &simplified_chinese;
        return nullptr;
    }
};

// Built at the first lookup; a function-local static is the one-time guard other threads wait for.
const Registry& registry()
{
    static const Registry tables;
    return tables;
}

// Each store swaps in a new immutable string, and a reader's shared_ptr keeps the old one alive
// while it is copied.
std::atomic<std::shared_ptr<const std::string>>& locale_slot()
{
    static std::atomic<std::shared_ptr<const std::string>> slot{std::make_shared<const std::string>("en")};
    return slot;
}

std::optional<std::string_view> probe(std::string_view locale, std::string_view key)
{
    const auto* table = registry().table_for(locale);
    if (table == nullptr)
        return std::nullopt;
    const auto found = table->find(key);
    if (found == table->end())
        return std::nullopt;
    return found->second;
}

} // namespace

std::string current_locale()
{
    return *locale_slot().load();
}

void set_current_locale(std::string locale)
{
    // Qt's own texts follow ours, so a dialog Qt draws speaks the same language as the window under it.
    use_qt_translations(locale);
    // The move comes last because the call above reads `locale` through a view.
    locale_slot().store(std::make_shared<const std::string>(std::move(locale)));
}

std::optional<std::string_view> try_translate(std::string_view locale, std::string_view key)
{
    if (const auto text = probe(locale, key))
        return text;
    // "zh-CN-x-a" is cut to "zh-CN-x", then to "zh-CN", which has a table; a locale without "-"
    // goes straight on to "en".
    while (locale.find('-') != std::string_view::npos) {
        locale = locale.substr(0, locale.rfind('-'));
        while (locale.ends_with("-x"))
            locale.remove_suffix(2);
        if (const auto text = probe(locale, key))
            return text;
    }
    return probe("en", key);
}

QString substitute(std::string_view text, std::span<const Placeholder> values)
{
    QString result;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto open = text.find("%{", at);
        if (open == std::string_view::npos)
            break;
        const auto close = text.find('}', open + 2);
        if (close == std::string_view::npos)
            break;
        result += QString::fromUtf8(text.data() + at, static_cast<qsizetype>(open - at));
        // In "Hi %{name}!" open is 3 and close is 9, so the name is the 4 bytes from 5 and the
        // scan resumes at 10.
        const auto name = text.substr(open + 2, close - open - 2);
        const Placeholder* given = nullptr;
        // There is no early exit: of two values with the same name the later one wins.
        for (const auto& value : values)
            if (value.first == name)
                given = &value;
        if (given != nullptr)
            result += given->second;
        else
            result += QString::fromUtf8(text.data() + open, static_cast<qsizetype>(close + 1 - open));
        at = close + 1;
    }
    // Adds what follows the last placeholder, including an unclosed "%{", as written.
    result += QString::fromUtf8(text.data() + at, static_cast<qsizetype>(text.size() - at));
    return result;
}

QString translate(std::string_view key, std::initializer_list<Placeholder> values)
{
    const auto locale = i18n::current_locale();
    const auto text = i18n::try_translate(locale, key).value_or(key);
    return i18n::substitute(text, std::span<const i18n::Placeholder>(values.begin(), values.size()));
}

} // namespace corvel::i18n
