// The area windows are placed in, at the scales a screen may have: a window anywhere within it keeps to the
// screen's own pixels.

#include "ui/screen_area.hpp"

#include <QPoint>
#include <QSize>

#include <gtest/gtest.h>

#include <cmath>

namespace corvel::ui {
namespace {

// How Qt maps a length or place between its pixels and the screen's: rounded, each on its own.
int rounded(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

TEST(ScreenArea, AWindowAnywhereWithinTheAreaStaysOnTheScreensPixels)
{
    const struct {
        QRect pixels; // the screen's available area in its own pixels
        double ratio;
    } screens[] = {
        {{0, 0, 1600, 1000}, 1.5},  {{0, 0, 1600, 1000}, 1.25}, {{0, 0, 1600, 1000}, 1.75}, {{0, 0, 1920, 1040}, 1.5},
        {{0, 40, 1920, 1040}, 1.5}, {{0, 0, 2560, 1400}, 2.25}, {{0, 0, 1366, 728}, 1.25},  {{0, 0, 1600, 1000}, 1.0},
        {{0, 0, 1600, 1000}, 2.0},  {{0, 0, 3840, 2080}, 1.33},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.pixels.width() << "x" << screen.pixels.height() << "+"
                                        << screen.pixels.top() << " at " << screen.ratio);
        // Qt's own available geometry: each of place and size rounded from the screen's pixels.
        const QRect qt_area(rounded(screen.pixels.left() / screen.ratio), rounded(screen.pixels.top() / screen.ratio),
                            rounded(screen.pixels.width() / screen.ratio),
                            rounded(screen.pixels.height() / screen.ratio));
        const auto area = within_device_pixels(qt_area, screen.ratio);
        EXPECT_EQ(area.topLeft(), qt_area.topLeft());
        // Every window within the area, from the largest down: its pixels end on the screen.
        for (const int shrink : {0, 1, 2, 3, 7}) {
            for (const int offset : {0, 1, 2, 3}) {
                if (offset > shrink)
                    continue;
                const QPoint place = area.topLeft() + QPoint(offset, offset);
                const QSize size = area.size() - QSize(shrink, shrink);
                const int right = rounded(place.x() * screen.ratio) + rounded(size.width() * screen.ratio);
                const int bottom = rounded(place.y() * screen.ratio) + rounded(size.height() * screen.ratio);
                EXPECT_LE(right, screen.pixels.left() + screen.pixels.width()) << shrink << " " << offset;
                EXPECT_LE(bottom, screen.pixels.top() + screen.pixels.height()) << shrink << " " << offset;
            }
        }
        // It loses little to the rounding: at most two of Qt's pixels.
        EXPECT_GE(area.width(), qt_area.width() - 2);
        EXPECT_GE(area.height(), qt_area.height() - 2);
        EXPECT_GE(rounded(area.height() * screen.ratio), screen.pixels.height() - 2 - rounded(screen.ratio));
        if (screen.ratio == std::floor(screen.ratio)) {
            EXPECT_EQ(area, qt_area) << "a whole scale maps pixels exactly";
        }
    }
}

TEST(ScreenArea, AtOneAndAHalfA1000PixelScreenTakesWindowsOf999)
{
    // 1000 pixels are 667 of Qt's, which would come back as 1001.
    const auto area = within_device_pixels({0, 0, 1067, 667}, 1.5);
    EXPECT_EQ(area, QRect(0, 0, 1066, 666));
    EXPECT_EQ(rounded(area.height() * 1.5), 999);
}

} // namespace
} // namespace corvel::ui
