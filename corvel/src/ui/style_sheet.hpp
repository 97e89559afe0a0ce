#pragma once

#include "ui/theme.hpp"

#include <QString>
#include <QVariant>

class QWidget;

namespace corvel::ui {

// The application style sheet for a theme: the shared builders mark their widgets with a "role" property and
// get their colours, sizes and weights from here.
QString style_sheet(const ThemeColors& colors);

// Sets a property the style sheet matches on (such as "selected" or "on") and restyles the widget when it changed.
void set_style_property(QWidget& widget, const char* name, const QVariant& value);

// Matches the style sheet's rules against the widget again after a property they select on changed. A widget not
// polished yet is left alone: it matches them when it is first polished, and polishing it now would only do that
// work twice (a row built and styled before it is shown).
void restyle(QWidget& widget);

} // namespace corvel::ui
