#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace corvel::testing {

// How far apart two colours stand for the eye, as the web's accessibility guidelines measure it: 1 for the same
// colour, 21 for black on white; parts of a control need 3 or more, body text 4.5.
inline double contrast_ratio(const QColor& first, const QColor& second)
{
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace corvel::testing
