#include "ui/plain_labels.hpp"

#include "ui/icons.hpp"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace corvel::ui {

QString from_utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString breakable_text(const QString& text)
{
    // Runs up to this long wrap as words do; only longer ones are broken, anywhere.
    constexpr qsizetype longest_word = 24;
    constexpr QChar zero_width_space(0x200B);
    QString broken;
    broken.reserve(text.size());
    qsizetype run = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        run = character.isSpace() ? 0 : run + 1;
        // Never between the two halves of a surrogate pair.
        if (run > longest_word && !character.isLowSurrogate())
            broken.append(zero_width_space);
        broken.append(character);
    }
    return broken;
}

QString wrapping_tooltip(const QString& text)
{
    // About twenty lines of the tooltip's width: taller would run off a low screen, and laying out a note of
    // megabytes on every hover would stall the window.
    constexpr qsizetype longest = 1600;
    qsizetype kept = std::min(text.size(), longest);
    if (kept < text.size() && text[kept - 1].isHighSurrogate())
        --kept; // never half of a character
    const auto shown = kept < text.size() ? text.left(kept) + QChar(0x2026) : text;
    // Rich text is what Qt's tooltip wraps; the escaping keeps the text as written.
    return Qt::convertFromPlainText(breakable_text(shown), Qt::WhiteSpaceNormal);
}

QLabel* plain_label(const QString& text, const char* role, QWidget* parent, LabelWrap wrap)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap == LabelWrap::Yes);
    label->setProperty("role", role);
    return label;
}

QLabel* icon_label(const char* path, const QColor& colour, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon_pixmap(path, colour, size, parent->devicePixelRatioF()));
    return label;
}

} // namespace corvel::ui
