/*
 * Paints a value too wide for the unfocused field cut short, and leaves all other painting to
 * QLineEdit. Only the drawing differs: text() keeps the whole value.
 */
#include "ui/number_field.hpp"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace corvel::ui {
namespace {

// The room QLineEdit leaves on either side of its text, within its contents.
constexpr int TEXT_MARGIN = 2;

} // namespace

NumberField::NumberField(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

// Takes the style's contents rectangle, less the text margins and TEXT_MARGIN on both sides, so a
// cut value stands where QLineEdit would draw the whole one.
QRect NumberField::text_area() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins())
        .adjusted(TEXT_MARGIN, 0, -TEXT_MARGIN, 0);
}

QString NumberField::shown_text() const
{
    if (hasFocus())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, text_area().width());
}

void NumberField::paintEvent(QPaintEvent* event)
{
    const auto shown = shown_text();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // QLineEdit's own painting would draw the uncut text, so the panel is drawn here, before the
    // text that goes over it.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(text_area(),
                     static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextSingleLine,
                     shown);
}

} // namespace corvel::ui
