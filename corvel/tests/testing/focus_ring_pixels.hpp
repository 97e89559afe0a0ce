#pragma once

// Finding the kit's focus ring in a picture.

#include "ui/focus_ring.hpp"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdlib>

namespace corvel::testing {

// How many pixels of `image` are of the focus ring's colour (its hue and strength; edges blended with the
// background count too).
inline int focus_ring_pixels(const QImage& image)
{
    const int hue = ui::focus_ring_colour().hue();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const auto colour = image.pixelColor(x, y);
                colour.alpha() > 128 && colour.saturation() > 150 && std::abs(colour.hue() - hue) < 12)
                ++count;
    return count;
}

// The same for `widget` as its window shows it, with a margin of 4 px for a ring drawn around it.
inline int focus_ring_pixels_around(QWidget& widget)
{
    auto* window = widget.window();
    const QRect area = QRect(widget.mapTo(window, QPoint(0, 0)), widget.size()).adjusted(-4, -4, 4, 4);
    return focus_ring_pixels(window->grab(area).toImage());
}

} // namespace corvel::testing
