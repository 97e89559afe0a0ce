#pragma once

#include "editor/editor_window.hpp"

#include <QApplication>

namespace corvel::testing {

// The desktop the tests open editors on unless they stand in another screen: the offscreen platform's own screen
// is 800 x 600.
inline constexpr QRect DESKTOP_AREA(0, 0, 2560, 1440);

// The one QApplication of a test program, created on first use (tests run with QT_QPA_PLATFORM=offscreen).
inline QApplication& qt_application()
{
    static int argc = 1;
    static char name[] = "corvel-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets and caches of the tests' statics may outlive any exit order.
    static auto* application = [] {
        auto* created = new QApplication(argc, argv);
        editor::set_screen_area(DESKTOP_AREA);
        return created;
    }();
    return *application;
}

} // namespace corvel::testing
