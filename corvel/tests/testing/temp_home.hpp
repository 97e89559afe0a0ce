#pragma once

#include <corvel_core/support/platform.hpp>

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>

namespace corvel::testing {

// Points HOME, XDG_CONFIG_HOME (home/config) and XDG_DATA_HOME (home/data) at `home`, and Windows' known folders
// at them too, so that the application folder and the settings root are the test's own.
inline void point_known_folders_at(const std::filesystem::path& home)
{
    const auto point = [](const char* variable, const std::filesystem::path& folder) {
        qputenv(variable, QByteArray::fromStdString(corvel_core::platform::path_text(folder)));
    };
    point("HOME", home);
    point("XDG_CONFIG_HOME", home / "config");
    point("XDG_DATA_HOME", home / "data");
    qputenv("CORVEL_KNOWN_FOLDERS", "xdg");
}

} // namespace corvel::testing
