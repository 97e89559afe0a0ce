#pragma once

#include <QVariant>

class QWidget;

namespace corvel::ui {

// Sets a property the style sheet matches on (such as "selected" or "on") and restyles the widget when it changed.
void set_style_property(QWidget& widget, const char* name, const QVariant& value);

} // namespace corvel::ui
