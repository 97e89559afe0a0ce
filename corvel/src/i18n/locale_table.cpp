/*
 * Reads a length-prefixed table in one forward pass, storing views instead of copies. For
 * "1;2,3;okyes" it takes count 1 and lengths 2 and 3, then slices "ok" and "yes".
 */
#include "i18n/locale_table.hpp"

#include <QtGlobal>

#include <cstddef>

namespace corvel::i18n {
namespace {

struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    std::size_t number_until(char end)
    {
        std::size_t value = 0;
        while (at < text.size() && text[at] != end)
            value = value * 10 + static_cast<std::size_t>(text[at++] - '0');
        if (at == text.size())
            qFatal("translation table: missing '%c'", end);
        ++at;
        return value;
    }

    std::string_view slice(std::size_t length)
    {
        // `at` never passes the end, so this subtraction cannot wrap, while adding a huge length
        // to `at` could.
        if (length > text.size() - at)
            qFatal("translation table: an entry runs past the end");
        const auto piece = text.substr(at, length);
        at += length;
        return piece;
    }
};

bool starts_character(std::string_view text, std::size_t index)
{
    // UTF-8 continuation bytes have the form 10xxxxxx; the end of the text counts as a boundary
    // too.
    return index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80;
}

} // namespace

ParsedTable parse_locale_table(std::string_view packed)
{
    Cursor cursor{packed};
    const auto count = cursor.number_until(';');
    ParsedTable table;
    table.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto key_length = cursor.number_until(',');
        const auto text_length = cursor.number_until(';');
        const auto start = cursor.at;
        const auto key = cursor.slice(key_length);
        const auto text = cursor.slice(text_length);
        // Lengths count bytes, so a wrong one could cut a character: the start, the seam between
        // key and text, and the end are tested.
        if (!starts_character(packed, start) || !starts_character(packed, start + key_length) ||
            !starts_character(packed, cursor.at))
            qFatal("translation table: an entry splits a UTF-8 character");
        table.insert_or_assign(key, text);
    }
    return table;
}

} // namespace corvel::i18n
