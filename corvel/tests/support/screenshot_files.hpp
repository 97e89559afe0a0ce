#pragma once

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvel::testing {

// $CORVEL_SCREENSHOT_DIR (the build folder's "screenshots"), created.
inline std::filesystem::path screenshot_dir()
{
    const char* dir = std::getenv("CORVEL_SCREENSHOT_DIR");
    auto path = dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(path);
    return path;
}

// Writes what `widget` shows as "<what>-<theme>-<locale>.png" into the screenshot folder.
inline void save_screenshot(QWidget& widget, const std::string& what, const std::string& theme,
                            const std::string& locale)
{
    QTest::qWait(50);
    const auto path = screenshot_dir() / (what + "-" + theme + "-" + locale + ".png");
    ASSERT_TRUE(widget.grab().toImage().save(QString::fromStdString(path.string()), "PNG")) << path;
}

} // namespace corvel::testing
