#pragma once

class QWidget;

namespace corvel::ui {

// Takes `widget` (none when null) out of sight now and deletes it once control is back in the event loop: a click
// inside it, or the signal it sent, may be what led here.
void retire(QWidget* widget);

} // namespace corvel::ui
