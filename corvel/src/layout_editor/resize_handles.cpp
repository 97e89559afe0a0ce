/*
 * Computes where the selected window can be gripped for resizing and which cursor each grip shows.
 */
#include "layout_editor/resize_handles.hpp"

namespace corvel::layout_editor {

std::array<ResizeHandle, 8> resize_handles(const QRectF& window)
{
    const double x = window.x();
    const double y = window.y();
    const double w = window.width();
    const double h = window.height();
    const auto at = [&](double left, double top, double width, double height) {
        return QRectF(x + left, y + top, width, height);
    };
    // A window 100 by 60 gets side strips 40 high and top and bottom strips 80 wide. At a width of
    // 15 the latter come out at -5, an empty rectangle.
    return {{
        {at(0, 10, 6, h - 20), {true, false, false, false}},
        {at(w - 6, 10, 6, h - 20), {false, true, false, false}},
        {at(10, 0, w - 20, 6), {false, false, true, false}},
        {at(10, h - 6, w - 20, 6), {false, false, false, true}},
        {at(0, 0, 10, 10), {true, false, true, false}, true},
        {at(w - 10, 0, 10, 10), {false, true, true, false}, true},
        {at(0, h - 10, 10, 10), {true, false, false, true}, true},
        {at(w - 10, h - 10, 10, 10), {false, true, false, true}, true},
    }};
}

Qt::CursorShape resize_cursor(ResizeEdges edges)
{
    const bool horizontal = edges.left || edges.right;
    const bool vertical = edges.top || edges.bottom;
    if (horizontal && vertical)
        return edges.left == edges.top ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace corvel::layout_editor
