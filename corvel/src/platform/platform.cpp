#include "platform/platform.hpp"

#include <QGuiApplication>
#include <QPalette>
#include <QString>

#ifdef Q_OS_WIN
#include <QSettings>
#include <shobjidl.h>
#else
#include <QByteArray>
#include <QtGlobal>
#endif

namespace corvel::platform {

Appearance system_appearance()
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0 ? Appearance::Dark
                                                                                  : Appearance::Light;
#else
    if (qEnvironmentVariable("GTK_THEME").endsWith(QStringLiteral(":dark")))
        return Appearance::Dark;
    // The platform theme's palette follows the desktop's appearance on the desktops that have one.
    const auto window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? Appearance::Dark : Appearance::Light;
#endif
}

void set_application_id(std::string_view id)
{
    const auto text = QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
#ifdef Q_OS_WIN
    SetCurrentProcessExplicitAppUserModelID(reinterpret_cast<PCWSTR>(text.utf16()));
#else
    // The Wayland app id and the X11 window class both come from the desktop file name.
    QGuiApplication::setDesktopFileName(text);
#endif
}

} // namespace corvel::platform
