// The document's view of the screen and its pointer work: zoom, pan, filters, and dragging windows and their edges.
#include "layout_editor/layout_document.hpp"

#include <algorithm>
#include <cmath>

namespace corvel::layout_editor {

void LayoutDocument::set_canvas_bounds(const CanvasBounds& bounds)
{
    // The canvas reports its bounds on every paint, and the signal below asks for another paint;
    // without this check the two would keep each other going.
    if (bounds == canvas_bounds_)
        return;
    canvas_bounds_ = bounds;
    emit canvas_changed();
}

void LayoutDocument::zoom_at(float factor, PointF at)
{
    view_ = zoom_about(canvas_bounds_, screen_size(), view_, factor, at);
    emit view_changed();
}

void LayoutDocument::zoom_out_clicked()
{
    zoom_at(0.8f, {canvas_bounds_.x + canvas_bounds_.width * 0.5f, canvas_bounds_.y + canvas_bounds_.height * 0.5f});
}

void LayoutDocument::zoom_in_clicked()
{
    zoom_at(1.25f, {canvas_bounds_.x + canvas_bounds_.width * 0.5f, canvas_bounds_.y + canvas_bounds_.height * 0.5f});
}

void LayoutDocument::fit_clicked()
{
    view_ = View{};
    emit view_changed();
}

void LayoutDocument::set_docked(bool docked)
{
    docked_ = docked;
    emit changed();
}

void LayoutDocument::toggle_snap()
{
    snap_ = !snap_;
    emit changed();
}

void LayoutDocument::toggle_show_closed()
{
    show_closed_ = !show_closed_;
    emit changed();
}

void LayoutDocument::on_background_press(PointF at, bool double_click)
{
    if (double_click) {
        fit_clicked();
        return;
    }
    // The selection is kept for now, because only the release can tell a click from a pan.
    pan_anchor_ = at;
    pointer_ = CanvasPointer::Pressed;
    emit canvas_changed();
}

void LayoutDocument::begin_window_drag(const std::string& key, ResizeEdges edges, PointF at)
{
    // Selecting comes before the snapshot below, so undoing the drag returns to a layout with this
    // window selected.
    if (selected_ != key) {
        selected_ = key;
        validate_selection();
    }
    const auto* entry = selected_entry();
    // A window without geometry can be selected by the press but not dragged.
    if (entry == nullptr || !entry->has_geometry)
        return;
    drag_ = WindowDrag{
        key,  snapshot(), at, {entry->x, entry->y, entry->width, entry->height}, entry->screen_w, entry->screen_h,
        edges};
    emit canvas_changed();
}

// A held background takes precedence over a drag. Panning adds up small steps, while a drag is
// worked out afresh from the press each time.
void LayoutDocument::on_pointer_move(PointF at)
{
    if (pointer_ == CanvasPointer::Pressed || pointer_ == CanvasPointer::Panning) {
        const PointF delta{at.x - pan_anchor_.x, at.y - pan_anchor_.y};
        // The anchor follows the pointer, so the next step counts only the new movement.
        pan_anchor_ = at;
        // A move event without movement leaves the press a click. Going from (100, 100) to (103,
        // 98) gives 3 + 2 = 5, so panning starts and the view shifts by (3, -2).
        if (pointer_ == CanvasPointer::Panning || std::abs(delta.x) + std::abs(delta.y) > 0)
            pointer_ = CanvasPointer::Panning;
        view_.pan = {view_.pan.x + delta.x, view_.pan.y + delta.y};
        emit view_changed();
        return;
    }
    if (!drag_)
        return;
    const auto screen = screen_size();
    const float scale = transform().scale;
    const auto frame = drag_frame(entries_, drag_->id, screen, neocom_, scale, snap_, {show_closed_, docked_});
    // Measured from the press and applied to the starting geometry, so rounding and snapping do
    // not build up over many moves.
    const auto dx = screen_delta(at.x - drag_->pointer_start.x, scale);
    const auto dy = screen_delta(at.y - drag_->pointer_start.y, scale);
    const auto result = dragged_geometry(drag_->start, drag_->edges, dx, dy, frame);
    // Windows stacked in the dragged one take the same rectangle, as they do for typed values.
    for (auto& entry : entries_) {
        if (entry.id != drag_->id && entry.stack != drag_->id)
            continue;
        entry.has_geometry = true;
        entry.x = result.x;
        entry.y = result.y;
        entry.width = result.width;
        entry.height = result.height;
        entry.screen_w = drag_->start_screen_w;
        entry.screen_h = drag_->start_screen_h;
    }
    emit inputs_rewritten();
    emit geometry_changed();
}

void LayoutDocument::on_pointer_release()
{
    const auto was = pointer_;
    pointer_ = CanvasPointer::Idle;
    // Still only pressed means the pointer never moved: a click on the background, which clears
    // the selection.
    if (was == CanvasPointer::Pressed && selected_) {
        selected_.reset();
        validate_selection();
    }
    if (drag_) {
        auto before = std::move(drag_->before);
        drag_.reset();
        // A drag that ends where it began leaves no undo step.
        if (before.entries != entries_)
            history_.record(std::move(before), std::nullopt);
    }
    // The moves sent only narrower signals, so views that follow this one catch up now.
    emit changed();
}

} // namespace corvel::layout_editor
