#pragma once

class QMenu;

namespace corvel::ui {

// Keeps `menu` at most `max_height` px high: when its rows are taller it shows as many consecutive rows as fit and
// scrolls them under the wheel and the Up and Down keys, so the row the keyboard moves to is always in view; a chevron
// at the right end of the first or last row shown ("menu-more-above", "menu-more-below") tells of rows beyond. Qt's
// own menu scrolls only when a menu is taller than the screen and otherwise cuts the rows off at its maximum height.
void limit_menu_height(QMenu& menu, int max_height);

} // namespace corvel::ui
