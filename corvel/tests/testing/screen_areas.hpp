#pragma once

// Stand-ins for the screen an editor opens on, and the check that an editor window fits one of them.

#include "corvel/tests/testing/qt_application.hpp"
#include "ui/screen_area.hpp"
#include "ui/title_bar.hpp"

#include <QApplication>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvel::testing {

// A screen's area without its task bar.
struct ScreenArea {
    const char* name;
    QRect area;
};

inline constexpr ScreenArea SMALL_SCREENS[] = {
    {"1280 x 720 with a 40 px task bar", QRect(0, 0, 1280, 680)},
    {"2560 x 1440 at 200 % with a 48 px task bar", QRect(0, 0, 1280, 696)},
    {"a second screen right of the first, 1366 x 768", QRect(1920, 0, 1366, 728)},
    {"1024 x 600 with a 24 px panel", QRect(0, 0, 1024, 576)},
};

// Editors placed in `area` while it lives; the desktop again afterwards.
class ScopedScreenArea {
public:
    explicit ScopedScreenArea(QRect area)
    {
        (void)qt_application(); // which sets the desktop
        ui::set_screen_area(area);
    }
    ~ScopedScreenArea() { ui::set_screen_area(DESKTOP_AREA); }
    ScopedScreenArea(const ScopedScreenArea&) = delete;
    ScopedScreenArea& operator=(const ScopedScreenArea&) = delete;
};

// `widget` lies wholly inside `window` and is not squeezed below the height it asks for.
inline void expect_reachable(const QWidget& window, const QWidget* widget, const char* what)
{
    ASSERT_NE(widget, nullptr) << what;
    EXPECT_TRUE(widget->isVisible()) << what;
    const QRect in_window(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(window.rect().contains(in_window)) << what;
    EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << what;
    EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << what;
}

// The editor window lies inside `area`, centred on it, with its title bar and its Save button `save` reachable, and
// they stay so when the window is made as small as it goes.
inline void expect_fits(QWidget& window, QRect area, const QWidget* save)
{
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(window.geometry()))
        << "window " << window.geometry().width() << " x " << window.geometry().height();
    EXPECT_LE((window.geometry().center() - area.center()).manhattanLength(), 2);
    expect_reachable(window, window.findChild<ui::TitleBar*>(), "title bar");
    expect_reachable(window, save, "save");

    window.resize(window.minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(window.size(), window.minimumSize());
    expect_reachable(window, window.findChild<ui::TitleBar*>(), "title bar at the smallest size");
    expect_reachable(window, save, "save at the smallest size");
}

} // namespace corvel::testing
