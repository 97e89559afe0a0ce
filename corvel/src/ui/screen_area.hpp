#pragma once

#include <QRect>

class QWidget;

namespace corvel::ui {

// The part of a screen that windows are placed in (without task bars): the available geometry of the screen that
// shows `near` (the primary screen's without it), unless set_screen_area gave another; empty when there is no screen.
QRect screen_area(const QWidget* near = nullptr);
// Makes screen_area answer `area` for every window (tests stand in for a screen with it); an empty rectangle goes back
// to the screens' own.
void set_screen_area(QRect area);

} // namespace corvel::ui
