#include "os/platform.hpp"

#include "os/path_text.hpp"

#include <corvel_core/support/platform.hpp>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QString>

#include <cstdio>

#ifdef Q_OS_WIN
#include <QSettings>
#include <io.h>
#include <shobjidl.h>
#else
#include <QByteArray>
#include <QtGlobal>
#include <unistd.h>
#if QT_CONFIG(xcb)
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif
#endif

namespace corvel::os {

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

bool desktop_composites()
{
#ifdef Q_OS_WIN
    return true;
#elif QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    // A compositing manager owns the selection _NET_WM_CM_S<screen> (Qt opens the default screen, 0).
    auto* connection = x11->connection();
    const char name[] = "_NET_WM_CM_S0";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
#else
    return true;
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

QString instance_socket_name(const std::filesystem::path& data_dir)
{
    const auto folder = corvel_core::platform::path_text(data_dir);
    const auto digest = QCryptographicHash::hash(QByteArray::fromStdString(folder), QCryptographicHash::Sha256);
    const auto name = QStringLiteral("corvel-") + QString::fromLatin1(digest.toHex().left(16));
#ifdef Q_OS_WIN
    return name;
#else
    // The runtime folder is the user's alone and short enough for a socket path; the application folder is the
    // user's too, but its path may be long.
    const auto runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const auto socket_folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? path_from_qt(runtime) : data_dir;
    return qt_text(socket_folder / (name.toStdString() + ".sock"));
#endif
}

bool standard_error_is_terminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

Qt::Modifier control_key()
{
#ifdef Q_OS_MACOS
    return Qt::META;
#else
    return Qt::CTRL;
#endif
}

bool system_file_dialogs_follow_the_theme()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

} // namespace corvel::os
