#pragma once

#include "layout_editor/drag_rules.hpp"

#include <QRectF>
#include <Qt>

#include <array>

namespace corvel::layout_editor {

// One of the eight resize handles of the selected window, in canvas coordinates.
struct ResizeHandle {
    QRectF area; // may be empty on a tiny window, then it catches nothing
    ResizeEdges edges;
    bool corner = false;
};

// The handles of a window drawn at `window`: left, right, top and bottom edge (6 px wide, 10 px short of each
// corner), then the top-left, top-right, bottom-left and bottom-right corners (10 × 10 px).
std::array<ResizeHandle, 8> resize_handles(const QRectF& window);

// The resize cursor of a handle's edges.
Qt::CursorShape resize_cursor(ResizeEdges edges);

} // namespace corvel::layout_editor
