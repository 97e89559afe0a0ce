#pragma once

namespace corvel::ui {

// Makes every widget that draws a hover look (a style sheet's :hover, a paint that asks underMouse()) repaint
// whenever the pointer enters or leaves it, popup or not. Qt repaints those looks on its hover events, which it does
// not send while a popup is open, though the pointer moving into the popup or back still changes whether the widget
// is under it: the look drawn stayed as it was, and a later repaint of a part of the widget (what a toast had
// covered) drew that part in the other state. After a wheel scroll, the widgets the content brought under the
// pointer or took away from it are told at once, not at the pointer's next move. Installed once for the
// application; a second call changes nothing.
void keep_hover_looks_current();

} // namespace corvel::ui
