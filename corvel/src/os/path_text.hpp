#pragma once

#include <QString>

#include <filesystem>

// Paths between Qt's texts and the file system.
namespace corvel::os {

// The path a Qt text names (a prompt's answer, a dropped file).
std::filesystem::path path_from_qt(const QString& text);

// The path as text for Qt: shown to the user, handed to a prompt or to Qt's own file calls; what has no text form
// becomes U+FFFD.
QString qt_text(const std::filesystem::path& path);

} // namespace corvel::os
