#pragma once

#include <QString>

#include <functional>

class QLineEdit;

namespace corvel::ui {

// Marks `field` with the kit's error border (the property "invalid") while `parses` refuses its text, so a field
// never silently shows a value other than the one kept; when the focus leaves it with such a text, `restore` puts
// the kept value back. What the field does with each keystroke stays its own.
void check_field_text(QLineEdit& field, std::function<bool(const QString&)> parses, std::function<void()> restore);

} // namespace corvel::ui
