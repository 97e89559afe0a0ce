#include "ui/elided_label.hpp"

#include "ui/elided_path.hpp"
#include "ui/wrapped_lines.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace corvel::ui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(text);
}

QString ElidedLabel::one_line() const
{
    // Line breaks would draw a second line: they show as blanks.
    auto line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void ElidedLabel::set_elision(Elision elision)
{
    elision_ = elision;
    update();
}

QString ElidedLabel::shown_text() const
{
    auto line = one_line();
    const int width = contentsRect().width();
    if (elision_ == Elision::End)
        return fontMetrics().elidedText(line, Qt::ElideRight, width);
    if (fontMetrics().horizontalAdvance(line) <= width)
        return line;
    if (const auto elided = path_with_folders_elided(line, QFontMetricsF(font()), width))
        return *elided;
    return fontMetrics().elidedText(line, Qt::ElideMiddle, width);
}

QSize ElidedLabel::sizeHint() const
{
    const auto margins = contentsMargins();
    // Whole pixels above the fractional advance: at the rounded-down width the text would be cut.
    const auto advance = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(one_line()))) + 1;
    return QSize(advance + margins.left() + margins.right(), line_height() + margins.top() + margins.bottom());
}

int ElidedLabel::line_height() const
{
    // As high as the line of its text: a name in a fallback font (Chinese beside a Latin font) stands taller. Layouts
    // ask often; the text is laid out again only once it or the font changed.
    if (measured_text_ != text() || measured_font_ != font()) {
        measured_text_ = text();
        measured_font_ = font();
        measured_height_ = one_line_height(font(), one_line());
    }
    return measured_height_;
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), shown_text(),
                          foregroundRole());
}

} // namespace corvel::ui
