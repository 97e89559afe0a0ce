/*
 * Converts wheel deltas to pixels: without a pixel delta, angle 60 at line height 20 gives 10.
 */
#include "ui/wheel_delta.hpp"

namespace corvel::ui {

double wheel_pixels(QPoint pixel_delta, QPoint angle_delta, double line_height)
{
    if (!pixel_delta.isNull())
        return pixel_delta.y();
    return angle_delta.y() / 120.0 * line_height;
}

} // namespace corvel::ui
