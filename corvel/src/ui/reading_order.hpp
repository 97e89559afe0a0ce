#pragma once

class QWidget;

namespace corvel::ui {

// Makes Tab visit the window's keyboard-reachable controls in reading order: the order their layouts place them
// (left to right in a row, top to bottom in a column, nested layouts in place), and controls placed by hand
// (virtualised rows, overlays) top to bottom, then left to right, after those of their parent's layout. Run again
// whenever controls come or go; hidden ones are passed over.
void order_tab_chain(QWidget& window);

} // namespace corvel::ui
