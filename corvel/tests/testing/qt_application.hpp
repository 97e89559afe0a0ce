#pragma once

#include "ui/screen_area.hpp"

#include <QApplication>
#include <QSettings>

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
        // Qt's own user settings (a file dialog's last folder) would be written below the HOME of whichever test
        // came first, long after its folder is gone: a folder below a plain file can never be made, so they are
        // written nowhere.
        const auto nowhere = QCoreApplication::applicationFilePath() + QStringLiteral("/qt-settings");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
        return created;
    }();
    return *application;
}

} // namespace corvel::testing
