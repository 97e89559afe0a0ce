#include "ui/lower_case.hpp"

namespace corvel::ui {
namespace {

constexpr char16_t capital_sigma = u'\u03A3';
constexpr char16_t final_sigma = u'\u03C2';

// Whether a letter stands next to `at` in the direction `step` (-1 or +1), combining marks passed over.
bool letter_beside(const QString& text, qsizetype at, int step)
{
    for (qsizetype i = at + step; i >= 0 && i < text.size(); i += step) {
        const auto category = text[i].category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
            category == QChar::Mark_SpacingCombining)
            continue;
        return text[i].isLetter();
    }
    return false;
}

} // namespace

QString full_lower_case(const QString& text)
{
    if (!text.contains(capital_sigma))
        return text.toLower();
    // Lower-case piece by piece so each capital sigma's position is known in the result.
    QString lowered;
    lowered.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(capital_sigma); at >= 0; at = text.indexOf(capital_sigma, at + 1)) {
        lowered += text.mid(start, at - start).toLower();
        const bool ends_word = letter_beside(text, at, -1) && !letter_beside(text, at, +1);
        lowered += ends_word ? QChar(final_sigma) : QChar(capital_sigma).toLower();
        start = at + 1;
    }
    lowered += text.mid(start).toLower();
    return lowered;
}

std::string lower_case_key(const QString& text)
{
    return full_lower_case(text).toStdString();
}

int compare_names(std::string_view a, std::string_view b)
{
    const auto key = [](std::string_view name) {
        return lower_case_key(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    };
    const auto order = key(a).compare(key(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace corvel::ui
