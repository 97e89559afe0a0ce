#pragma once

#include "ui/theme.hpp"

#include <QString>

namespace corvel::ui {

// The style rules of the dialogs' own elements (choice cards, badges, filter chips, list rows); part of the
// application style sheet.
QString dialog_style_sheet(const ThemeColors& colors);

} // namespace corvel::ui
