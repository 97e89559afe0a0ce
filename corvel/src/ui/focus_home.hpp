#pragma once

#include <functional>

class QWidget;

namespace corvel::ui {

// Makes `home` the place the keyboard focus of `content`'s window goes when nobody chose where it is: when the
// control holding it is disabled, hidden or removed and Qt hands it on out of `content` (as a rule to a title bar
// button, which a stray Space or Enter fires) or to nothing; when the window is activated again holding no usable
// control, or one outside `content` while the last one it held was inside (only such a loss moves the focus of an
// inactive window); and when a dialog closes whose opener can no longer take it back (focus_home). `home` answers
// the widget in `content` to focus now (as a rule the shown list), or null when there is none; it is asked every
// time.
void set_focus_home(QWidget& content, std::function<QWidget*()> home);

// Gives `window`'s focus to its home, when it has one that can take it now. Result: whether it did.
bool focus_home(QWidget& window);

} // namespace corvel::ui
