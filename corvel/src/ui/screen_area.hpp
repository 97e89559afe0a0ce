#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace corvel::ui {

// The part of a screen that windows are placed in (without task bars): the available geometry of the screen that
// shows `near` (the primary screen's without it), unless set_screen_area gave another; empty when there is no screen.
QRect screen_area(const QWidget* near = nullptr);
// Makes screen_area answer `area` for every window (tests stand in for a screen with it); an empty rectangle goes back
// to the screens' own.
void set_screen_area(QRect area);

// Gives the top-level `window` the size `size` centred on the primary screen's screen_area and the minimum size
// `minimum`, both cut down to the area so that the whole window, its title bar included, lies on the screen. Result:
// the size given.
QSize place_on_screen(QWidget& window, QSize size, QSize minimum);

} // namespace corvel::ui
