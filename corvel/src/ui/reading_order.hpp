#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace corvel::ui {

// Makes Tab visit the window's keyboard-reachable controls in reading order: the order their layouts place them
// (left to right in a row, top to bottom in a column, nested layouts in place), and controls placed by hand
// (virtualised rows, overlays) top to bottom, then left to right, after those of their parent's layout. Run again
// whenever controls come or go; hidden ones are passed over.
void order_tab_chain(QWidget& window);

// A window's reading-order tab chain that is set again only when the controls in it, or their order, changed since
// the last time: relinking every control on each sync of a window with many rows is work for nothing.
class TabChain {
public:
    explicit TabChain(QWidget& window) : window_(window) {}

    // Brings the chain in line with the controls shown now. Result: whether it had to be set again.
    bool update();

private:
    QWidget& window_;
    std::vector<QPointer<QWidget>> applied_;
};

} // namespace corvel::ui
