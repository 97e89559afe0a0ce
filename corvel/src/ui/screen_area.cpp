/*
 * Finds the usable screen rectangle and fits windows into it. A non-empty override, held in one
 * static for the whole process, wins over the real screen and is returned as given, without the
 * pixel trimming. place_on_screen takes its area from screen_area(), so it follows the override
 * too.
 */
#include "ui/screen_area.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvel::ui {
namespace {

QRect& screen_area_override()
{
    static QRect area;
    return area;
}

} // namespace

QRect screen_area(const QWidget* near)
{
    if (!screen_area_override().isEmpty())
        return screen_area_override();
    const auto* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? within_device_pixels(screen->availableGeometry(), screen->devicePixelRatio()) : QRect();
}

QRect within_device_pixels(QRect area, qreal ratio)
{
    // Written as a negation so that a NaN ratio returns the area unchanged, as zero and negative
    // ones do.
    if (!(ratio > 0) || ratio == std::floor(ratio))
        return area;
    // Qt's pixels to the screen's and back; a small allowance keeps 1000.5 from reading as 1000.4999.
    constexpr double ALLOWANCE = 1e-6;
    const auto cut_end = [&](int start, int length) {
        // A length of 667 from 0 at 1.5 covers 1000.5, so 1000 whole pixels; (1000 - 1) / 1.5 then
        // gives an end of 666, one less than before.
        const double end_pixels = std::floor((start + length) * ratio + ALLOWANCE);
        // The place and the size each round up by up to half a pixel.
        const int end = static_cast<int>(std::floor((end_pixels - 1) / ratio + ALLOWANCE));
        return std::max(0, end - start);
    };
    return {area.left(), area.top(), cut_end(area.left(), area.width()), cut_end(area.top(), area.height())};
}

void set_screen_area(QRect area)
{
    screen_area_override() = area;
}

QSize place_on_screen(QWidget& window, QSize size, QSize minimum)
{
    const auto area = screen_area();
    // Without a screen the sizes are used uncut and the window is not moved.
    if (!area.isEmpty()) {
        size = size.boundedTo(area.size());
        minimum = minimum.boundedTo(area.size());
    }
    window.setMinimumSize(minimum);
    window.resize(size);
    if (!area.isEmpty()) {
        auto bounds = QRect(QPoint(0, 0), size);
        bounds.moveCenter(area.center());
        window.move(bounds.topLeft());
    }
    return size;
}

} // namespace corvel::ui
