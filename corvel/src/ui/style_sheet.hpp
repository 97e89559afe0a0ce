#pragma once

#include "ui/theme.hpp"

#include <QString>

namespace corvel::ui {

// The application style sheet for a theme: the shared builders mark their widgets with a "role" property and
// get their colours, sizes and weights from here.
QString style_sheet(const ThemeColors& colors);

} // namespace corvel::ui
