#include "ui/screen_area.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace corvel::ui {
namespace {

QRect& screen_area_override()
{
    static QRect area;
    return area;
}

} // namespace

QRect screen_area(const QWidget* near)
{
    if (!screen_area_override().isEmpty())
        return screen_area_override();
    const auto* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void set_screen_area(QRect area)
{
    screen_area_override() = area;
}

} // namespace corvel::ui
