#pragma once

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>

namespace corvel::testing {

// Where screenshots go: $CORVEL_SCREENSHOT_DIR (the build folder's "screenshots"), else ./screenshots.
inline std::filesystem::path screenshot_dir()
{
    const char* dir = std::getenv("CORVEL_SCREENSHOT_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path() / "screenshots";
}

// `window` as shown with the top-level widgets drawn over it (dialogs, menus and submenus, in stacking order) at
// their places on the screen, saved as a PNG at `path`.
inline void save_composed(QWidget& window, std::initializer_list<QWidget*> over, const std::filesystem::path& path)
{
    QTest::qWait(50);
    QImage image = window.grab().toImage();
    {
        QPainter painter(&image);
        const auto origin = window.mapToGlobal(QPoint(0, 0));
        for (auto* widget : over)
            if (widget != nullptr)
                painter.drawPixmap(widget->mapToGlobal(QPoint(0, 0)) - origin, widget->grab());
    }
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG")) << path;
}

} // namespace corvel::testing
