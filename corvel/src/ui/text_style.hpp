#pragma once

#include <QFont>

class QWidget;

namespace corvel::ui {

// Text colours beside the foreground, from the active theme (they follow a theme switch).
enum class TextTone {
    Muted,  // secondary text: the muted foreground
    Faint,  // tertiary text: the muted foreground at 60 %
    Danger, // failures
    Amber,  // conflicts and unsaved changes
};

void set_text_tone(QWidget& widget, TextTone tone);

// The widget's text size in px and its weight (500 is QFont::Medium).
void set_text_size(QWidget& widget, int pixel_size, QFont::Weight weight = QFont::Normal);

} // namespace corvel::ui
