#pragma once

#include "ui/theme.hpp"

#include <QString>

#include <functional>

class QWidget;

namespace corvel::ui {

// Gives `widget` the style sheet `sheet` builds from the active theme's colours, now and after every theme change.
void style_with_theme(QWidget& widget, std::function<QString(const ThemeColors&)> sheet);

} // namespace corvel::ui
