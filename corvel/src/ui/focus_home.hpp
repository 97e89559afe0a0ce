#pragma once

#include <functional>

class QWidget;

namespace corvel::ui {

// Makes `home` the place the keyboard focus of `content`'s window goes when nobody chose where it is, so that a
// stray Space or Enter acts on nothing the player did not aim at:
// - a click on a control leaves the focus on it (Qt gives it only to controls that take the focus on a click); a
//   click on a control that never takes the focus (a chip) sends it home, but one on the window's frame, outside
//   `content` (Refresh), leaves where it is a focus the player's Tab put in the content;
// - when the control holding it is disabled, hidden or removed, it goes to the control of that name that took its
//   place (a row rebuilt), else home, never to the next in the tab chain (Undo, a field, a header, Save) nor to
//   nothing;
// - when the window is activated again holding no usable control, or one outside `content` while the last one it
//   held was inside (only such a loss moves the focus of an inactive window), and when a dialog closes whose opener
//   can no longer take it back (focus_home);
// - a Space or an Enter that reaches the window unused while the focus is home does nothing (a dialog's default
//   button is not pressed).
// `home` answers the widget in `content` to focus now (as a rule the shown list, or the window itself: a dialog's
// content), or null when there is none; it is asked every time. `content` may be the window itself.
void set_focus_home(QWidget& content, std::function<QWidget*()> home);

// Gives `window`'s focus to the control of the name of the last one that held it, shown in its place, else to its
// home, when it has one that can take it now. Result: whether it did.
bool focus_home(QWidget& window);

} // namespace corvel::ui
