#pragma once

#include "ui/screen_area.hpp"

#include <QApplication>

namespace corvel::testing {

// The screen area the tests open editors in unless they stand in another: room for both editors' full sizes from
// the top left (the offscreen platform's own screen is 800 x 600, and menus and dialogs are kept on it).
inline constexpr QRect DESKTOP_AREA(0, 0, 1360, 820);

// The one QApplication of a test program, created on first use (tests run with QT_QPA_PLATFORM=offscreen).
inline QApplication& qt_application()
{
    static int argc = 1;
    static char name[] = "corvel-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets and caches of the tests' statics may outlive any exit order.
    static auto* application = [] {
        auto* created = new QApplication(argc, argv);
        ui::set_screen_area(DESKTOP_AREA);
        return created;
    }();
    return *application;
}

} // namespace corvel::testing
