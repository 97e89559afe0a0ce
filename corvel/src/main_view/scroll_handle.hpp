#pragma once

#include <QPoint>

namespace corvel::main_view {

// The scroll position of the server file list, kept by the view so it survives rebuilding the list: the list
// applies it when it syncs and records it when the user scrolls.
struct ScrollHandle {
    QPoint offset;

    void scroll_to_top() { offset = QPoint(0, 0); }
};

} // namespace corvel::main_view
