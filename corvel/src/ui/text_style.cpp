/*
 * Sets a widget's text colour through a style sheet property, and its size and weight through its
 * font.
 */
#include "ui/text_style.hpp"

#include "ui/style_sheet.hpp"

#include <QWidget>

namespace corvel::ui {

void set_text_tone(QWidget& widget, TextTone tone)
{
    // In TextTone's order, since the value is the index: Amber, 3, gives "amber".
    const char* names[] = {"muted", "faint", "danger", "amber"};
    widget.setProperty("tone", names[static_cast<int>(tone)]);
    restyle(widget);
}

void set_text_size(QWidget& widget, int pixel_size, QFont::Weight weight)
{
    auto font = widget.font();
    font.setPixelSize(pixel_size);
    font.setWeight(weight);
    widget.setFont(font);
}

} // namespace corvel::ui
