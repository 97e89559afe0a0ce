#include "platform/platform.hpp"

#include <corvel_core/support/platform.hpp>

#include <QCryptographicHash>
#include <QFileInfo>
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
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/") + name + QStringLiteral(".sock");
    return QString::fromStdU16String((data_dir / (name.toStdString() + ".sock")).u16string());
#endif
}

} // namespace corvel::platform
