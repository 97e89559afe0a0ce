#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

class QWidget;

namespace corvel::ui {

// The part of a screen that windows are placed in (without task bars): the available geometry of the screen that
// shows `near` (the primary screen's without it), kept within its pixels (within_device_pixels), unless
// set_screen_area gave another; empty when there is no screen.
QRect screen_area(const QWidget* near = nullptr);

// `area` (a screen's available geometry in Qt's pixels) cut so that a window anywhere inside it stays inside the
// screen's own pixels at the scale `ratio`. Qt rounds the screen's pixels to its own (1000 at 1.5 give 667) and a
// window's place and size back each on its own, so at a fractional scale a window as large as the area would end a
// pixel past the screen (1001); the end is taken back by that rounding. A whole scale changes nothing.
QRect within_device_pixels(QRect area, qreal ratio);
// Makes screen_area answer `area` for every window (tests stand in for a screen with it); an empty rectangle goes back
// to the screens' own.
void set_screen_area(QRect area);

// Gives the top-level `window` the size `size` centred on the primary screen's screen_area and the minimum size
// `minimum`, both cut down to the area so that the whole window, its title bar included, lies on the screen. Result:
// the size given.
QSize place_on_screen(QWidget& window, QSize size, QSize minimum);

} // namespace corvel::ui
