#pragma once

#include <QApplication>

namespace corvel::testing {

// The one QApplication of a test program, created on first use (tests run with QT_QPA_PLATFORM=offscreen).
inline QApplication& qt_application()
{
    static int argc = 1;
    static char name[] = "corvel-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets and caches of the tests' statics may outlive any exit order.
    static auto* application = new QApplication(argc, argv);
    return *application;
}

} // namespace corvel::testing
