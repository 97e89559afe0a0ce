#pragma once

#include "ui/theme.hpp"

#include <QColor>
#include <QRectF>
#include <QString>

class QAbstractScrollArea;
class QPainter;

// The ring around the control that has the keyboard focus, one look for the style sheet's controls and for those
// that paint themselves.
namespace corvel::ui {

inline constexpr int FOCUS_RING_WIDTH = 2;

// A blue apart from every theme colour (the primary is near black in the light theme, near white in the dark one).
QColor focus_ring_colour();

// The style sheet's ":focus" rules of the kit's buttons and fields.
QString focus_style_sheet(const ThemeColors& colours);

// Lets Tab, not a click, give the scroll area the focus (its keys scroll it), ringed over its viewport while it
// has it.
void ring_scroll_area(QAbstractScrollArea& area);

// Draws the ring just inside `bounds`, with corners of `radius`.
void paint_focus_ring(QPainter& painter, const QRectF& bounds, qreal radius);

} // namespace corvel::ui
