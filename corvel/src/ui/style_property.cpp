/*
 * Stores a changed property, then has the style polish the widget again, as setProperty alone does
 * not match the selectors anew.
 */
#include "ui/style_property.hpp"

#include <QStyle>
#include <QWidget>

namespace corvel::ui {

void set_style_property(QWidget& widget, const char* name, const QVariant& value)
{
    if (widget.property(name) == value)
        return;
    widget.setProperty(name, value);
    widget.style()->unpolish(&widget);
    widget.style()->polish(&widget);
}

} // namespace corvel::ui
