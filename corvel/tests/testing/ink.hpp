#pragma once

// Where a picture of a widget holds something drawn, for checks that a text is drawn whole and clear of its
// neighbours: what the pixels show, not what the widgets say of themselves.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace corvel::testing {

// The first and the last column, in logical pixels, in which `area` (logical pixels) of `picture` (taken at any
// pixel ratio) holds ink: a pixel whose lightness differs from `background`'s by more than `contrast`. Empty when
// there is none.
struct InkSpan {
    int left = std::numeric_limits<int>::max();
    int right = -1;

    bool empty() const { return right < left; }
    int width() const { return empty() ? 0 : right - left + 1; }
};

inline InkSpan ink_span(const QImage& picture, const QRect& area, const QColor& background, int contrast = 40)
{
    const double ratio = picture.devicePixelRatio();
    const QRect pixels =
        QRect(static_cast<int>(std::floor(area.left() * ratio)), static_cast<int>(std::floor(area.top() * ratio)),
              static_cast<int>(std::ceil(area.width() * ratio)), static_cast<int>(std::ceil(area.height() * ratio))) &
        picture.rect();
    InkSpan span;
    for (int x = pixels.left(); x <= pixels.right(); ++x)
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            if (std::abs(picture.pixelColor(x, y).lightness() - background.lightness()) > contrast) {
                const int logical = static_cast<int>(std::floor(x / ratio));
                span = {std::min(span.left, logical), std::max(span.right, logical)};
                break;
            }
    return span;
}

} // namespace corvel::testing
