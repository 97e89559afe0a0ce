#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <string_view>

namespace corvel::ui {

// Icon sizes of the widget kit, in logical pixels.
inline constexpr int ICON_SIZE_XSMALL = 12;
inline constexpr int ICON_SIZE_SMALL = 14;
inline constexpr int ICON_SIZE_MEDIUM = 16;

// The icon at `path` ("icons/<name>.svg") drawn in `colour` at `size` logical pixels for the given pixel ratio;
// rendered once per path, colour, size and ratio, then cached. A path no asset knows gives a transparent pixmap.
QPixmap icon_pixmap(std::string_view path, const QColor& colour, int size, qreal pixel_ratio = 1.0);

// The same drawing as a QIcon for buttons and menu items; disabled, at half the colour's strength.
QIcon icon(std::string_view path, const QColor& colour, int size = ICON_SIZE_MEDIUM);

} // namespace corvel::ui
