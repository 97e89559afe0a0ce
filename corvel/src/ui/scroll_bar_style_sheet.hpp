#pragma once

#include "ui/theme.hpp"

#include <QString>

namespace corvel::ui {

// The style rules of every scroll bar: a handle that stands out from what it scrolls over in either theme (the
// style's own, drawn in the palette's button colour, is white on light grey in the light theme), on a clear groove
// with no arrow buttons; part of the application style sheet.
QString scroll_bar_style_sheet(const ThemeColors& colors);

} // namespace corvel::ui
