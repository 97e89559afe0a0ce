/*
 * Converts between QString and filesystem paths: wide text on Windows, Qt's file-name encoding
 * elsewhere, and UTF-8 from the core library on the way back.
 */
#include "desktop/path_text.hpp"

#include <corvel_core/support/platform.hpp>

#include <QFile>

namespace corvel::desktop {

std::filesystem::path path_from_qt(const QString& text)
{
#ifdef _WIN32
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

QString qt_text(const std::filesystem::path& path)
{
    return QString::fromStdString(corvel_core::platform::path_text(path));
}

} // namespace corvel::desktop
