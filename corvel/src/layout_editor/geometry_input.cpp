/*
 * Names the geometry fields and turns typed text into 64-bit values; the undo keys are built from
 * those names, so renaming a field changes its key too.
 */
#include "layout_editor/geometry_input.hpp"

#include <charconv>

namespace corvel::layout_editor {

const char* rect_field_name(RectField field)
{
    switch (field) {
    case RectField::X:
        return "X";
    case RectField::Y:
        return "Y";
    case RectField::Width:
        return "Width";
    case RectField::Height:
        break;
    }
    return "Height";
}

std::string rect_field_key(RectField field)
{
    return std::string("rect-") + rect_field_name(field);
}

std::optional<std::int64_t> parse_geometry_value(const QString& text)
{
    const auto utf8 = text.trimmed().toStdString();
    std::string_view digits = utf8;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Blank text and a lone sign leave nothing here, and a second sign as in "--5" fails the digit
    // test.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // Parse with the sign so that the most negative value still fits.
    const std::string signed_digits = negative ? "-" + std::string(digits) : std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
    // Digits alone can still be too large: 9223372036854775808 is refused here, while the same
    // number with a minus is accepted.
    if (error != std::errc() || end != signed_digits.data() + signed_digits.size())
        return std::nullopt;
    return value;
}

} // namespace corvel::layout_editor
