/*
 * Cuts the whole text to the lines that fit the current width and hands them to QLabel to draw.
 * The cut always starts from the whole text, kept aside, so a label that widens shows more of it
 * again.
 */
#include "ui/line_clamped_label.hpp"

#include "ui/plain_labels.hpp"
#include "ui/wrapped_lines.hpp"

#include <QEvent>
#include <QResizeEvent>

namespace corvel::ui {

LineClampedLabel::LineClampedLabel(const QString& text, int most_lines, QWidget* parent)
    : QLabel(parent), full_text_(text), most_lines_(most_lines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignTop | Qt::AlignLeft);
    fit();
}

int LineClampedLabel::heightForWidth(int width) const
{
    const auto margins = contentsMargins();
    // The margins come off the width before wrapping and go back onto the height. The whole text
    // is measured, not the cut one.
    return margins.top() + margins.bottom() +
           wrapped_lines_height(font(), full_text_, width - margins.left() - margins.right(), most_lines_);
}

void LineClampedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // The line breaks depend on the width alone.
    if (event->size().width() != event->oldSize().width())
        fit();
}

void LineClampedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The style sheet gives the label its size of text once polished: the lines break anew.
    if (event->type() == QEvent::FontChange)
        fit();
}

void LineClampedLabel::fit()
{
    const auto shown = first_lines(font(), full_text_, contentsRect().width(), most_lines_);
    if (shown != text())
        setText(shown);
    setToolTip(shown != full_text_ ? wrapping_tooltip(full_text_) : QString());
}

} // namespace corvel::ui
