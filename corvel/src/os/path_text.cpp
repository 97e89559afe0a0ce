#include "os/path_text.hpp"

#include <corvel_core/support/platform.hpp>

#include <QDir>
#include <QFile>

namespace corvel::os {

std::filesystem::path path_from_qt(const QString& text)
{
#ifdef _WIN32
    // Qt spells paths with '/'; the path, and every text shown of it, takes the system's own separator.
    return std::filesystem::path(QDir::toNativeSeparators(text).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

QString qt_text(const std::filesystem::path& path)
{
    return QString::fromStdString(corvel_core::platform::path_text(path));
}

} // namespace corvel::os
