#pragma once

#include <QPoint>

namespace corvel::ui {

// A wheel event's vertical turn in pixels: its pixel delta as it comes, else its angle in lines (120 per notch, one
// line each) times the line height. Both canvases zoom by it, so one notch zooms them alike.
double wheel_pixels(QPoint pixel_delta, QPoint angle_delta, double line_height);

} // namespace corvel::ui
