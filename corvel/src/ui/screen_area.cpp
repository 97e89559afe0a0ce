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

QSize place_on_screen(QWidget& window, QSize size, QSize minimum)
{
    const auto area = screen_area();
    if (!area.isEmpty()) {
        size = size.boundedTo(area.size());
        minimum = minimum.boundedTo(area.size());
    }
    window.setMinimumSize(minimum);
    window.resize(size);
    if (!area.isEmpty()) {
        auto bounds = QRect(QPoint(0, 0), size);
        bounds.moveCenter(area.center());
        window.move(bounds.topLeft());
    }
    return size;
}

} // namespace corvel::ui
