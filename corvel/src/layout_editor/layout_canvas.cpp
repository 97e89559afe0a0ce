/*
 * Draws the layout at the document's scale and turns mouse and wheel input into calls on the
 * document. Painting, hit-testing and the public hit areas all take their rectangles from drawn(),
 * so a click finds what was painted. Hits are tested in canvas coordinates, but pointer positions
 * go to the document in the coordinates of the enclosing window, so sync_bounds() must first have
 * told it where the canvas lies. The document answers through signals: some refresh the toolbar
 * and overlays too, others only schedule a repaint.
 */
#include "layout_editor/layout_canvas.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/canvas_painter.hpp"
#include "layout_editor/canvas_toolbar.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/resize_handles.hpp"
#include "layout_editor/window_filters.hpp"
#include "ui/elided_label.hpp"
#include "ui/focus_ring.hpp"
#include "ui/metrics.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"
#include "ui/wheel_delta.hpp"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace corvel::layout_editor {
namespace {

// Painting and hit-testing keep to this far around the canvas, so a damaged file's window at 2^63 stays drawable.
constexpr double FAR_EDGE = 1.0e6;

double kept_near(double value)
{
    return std::clamp(value, -FAR_EDGE, FAR_EDGE);
}

} // namespace

LayoutCanvas::LayoutCanvas(LayoutDocument& document) : document_(document)
{
    setObjectName(QStringLiteral("layout-canvas"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // Tab reaches it too, so the editor's keys act from the keyboard alone; it shows the ring while focused.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(translate("actions.editWindowLayout"));
    setMinimumWidth(0);
    // Ignoring the width hint lets the surrounding layout shrink the canvas freely;
    // place_overlays() then fits the toolbar and hint to what is left.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    toolbar_ = new CanvasToolbar(document, this);
    hint_ = new ui::ElidedLabel(translate("layoutEditor.canvasHint"), this);
    hint_->setObjectName(QStringLiteral("canvas-hint"));
    hint_->setAlignment(Qt::AlignCenter);
    // The hint lies over the drawing, so presses on it have to fall through to the canvas.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::set_text_tone(*hint_, ui::TextTone::Muted);
    ui::set_text_size(*hint_, 11);
    connect(&document, &LayoutDocument::changed, this, &LayoutCanvas::sync);
    connect(&document, &LayoutDocument::view_changed, this, &LayoutCanvas::sync);
    // These two arrive during drags and pointer moves and leave the toolbar as it is, so a repaint
    // is enough.
    connect(&document, &LayoutDocument::geometry_changed, this, qOverload<>(&QWidget::update));
    connect(&document, &LayoutDocument::canvas_changed, this, qOverload<>(&QWidget::update));
}

void LayoutCanvas::sync()
{
    toolbar_->sync();
    place_overlays();
    update();
}

// Reports the canvas rectangle relative to its top-level window, the same space the pointer
// handlers map into. The canvas can move within that window without being resized, so the handlers
// call this again instead of relying on resizeEvent().
void LayoutCanvas::sync_bounds()
{
    const auto origin = mapTo(window(), QPoint(0, 0));
    document_.set_canvas_bounds({static_cast<float>(origin.x()), static_cast<float>(origin.y()),
                                 static_cast<float>(width()), static_cast<float>(height())});
}

// Centres the toolbar at the top and lays the hint along the bottom. With a margin of 8, a canvas
// 300 wide leaves the toolbar at most 284; one that needs only 200 starts at x = 50.
void LayoutCanvas::place_overlays()
{
    const int margin = ui::rem(0.5);
    toolbar_->fit_to(std::max(0, width() - 2 * margin));
    toolbar_->adjustSize();
    const int toolbar_width = std::min(toolbar_->sizeHint().width(), std::max(0, width() - 2 * margin));
    // heightForWidth() gives -1 for a widget whose height does not depend on its width; the size
    // hint then supplies the height.
    toolbar_->setGeometry((width() - toolbar_width) / 2, margin, toolbar_width,
                          toolbar_->heightForWidth(toolbar_width) > 0 ? toolbar_->heightForWidth(toolbar_width)
                                                                      : toolbar_->sizeHint().height());
    const int hint_height = hint_->sizeHint().height();
    hint_->setGeometry(ui::rem(1), height() - ui::rem(0.25) - hint_height, std::max(0, width() - 2 * ui::rem(1)),
                       hint_height);
}

void LayoutCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place_overlays();
    sync_bounds();
}

// Lists the windows in painting order, so the last one is topmost. Each index points into the
// document's entries and holds only until that list changes.
std::vector<LayoutCanvas::DrawnWindow> LayoutCanvas::drawn() const
{
    const auto& entries = document_.entries();
    const auto transform = document_.transform();
    std::vector<DrawnWindow> windows;
    for (const auto index :
         drawn_windows(entries, {document_.show_closed(), document_.docked()}, document_.selected())) {
        const auto& entry = entries[index];
        // With a scale of 0.5 and an origin of 20, a window at x = 100 is drawn at 70.
        const double left = kept_near(static_cast<double>(entry.x) * transform.scale + transform.origin.x);
        const double top = kept_near(static_cast<double>(entry.y) * transform.scale + transform.origin.y);
        // Position and size become doubles before they are added, because the sum of two large
        // 64-bit integers could overflow.
        const double right = kept_near(
            (static_cast<double>(entry.x) + static_cast<double>(entry.width)) * transform.scale + transform.origin.x);
        const double bottom = kept_near(
            (static_cast<double>(entry.y) + static_cast<double>(entry.height)) * transform.scale + transform.origin.y);
        windows.push_back({index, QRectF(QPointF(left, top), QPointF(right, bottom))});
    }
    return windows;
}

// Goes through the filtered list, so a window that exists but is not drawn gives none.
std::optional<QRectF> LayoutCanvas::window_rect(const std::string& id) const
{
    for (const auto& window : drawn())
        if (document_.entries()[window.index].id == id)
            return window.rect;
    return std::nullopt;
}

std::optional<QRectF> LayoutCanvas::handle_rect(int index) const
{
    const auto& selected = document_.selected();
    if (!selected || index < 0 || index >= 8)
        return std::nullopt;
    const auto rect = window_rect(*selected);
    if (!rect)
        return std::nullopt;
    return resize_handles(*rect)[static_cast<std::size_t>(index)].area;
}

// Looks for a handle of the selected window first, even where another window covers it, so the
// selection stays resizable under overlaps. A hit with a handle also carries its window's index.
LayoutCanvas::Hit LayoutCanvas::hit_at(const QPointF& point) const
{
    const auto windows = drawn();
    const auto& entries = document_.entries();
    if (const auto& selected = document_.selected()) {
        for (const auto& window : windows) {
            if (entries[window.index].id != *selected)
                continue;
            const auto handles = resize_handles(window.rect);
            for (int i = 0; i < 8; ++i) {
                const auto& area = handles[static_cast<std::size_t>(i)].area;
                // QRectF::contains() also accepts rectangles of negative size, so the size is
                // checked separately.
                if (area.width() > 0 && area.height() > 0 && area.contains(point))
                    return {window.index, i};
            }
        }
    }
    // Backwards through the painting order, so that the topmost of several overlapping windows
    // wins.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if (window->rect.contains(point))
            return {window->index, std::nullopt};
    return {};
}

// Reads the document's pointer state, so it has to run after the document has handled a press or
// release. The lookup with an empty rectangle relies on a handle's edges following from its index
// alone.
void LayoutCanvas::sync_cursor(const Hit& hit)
{
    if (hit.handle)
        setCursor(resize_cursor(resize_handles(QRectF())[static_cast<std::size_t>(*hit.handle)].edges));
    else if (hit.window || document_.pointer() != CanvasPointer::Idle)
        setCursor(Qt::ClosedHandCursor);
    else
        unsetCursor();
}

void LayoutCanvas::press(QMouseEvent* event, bool double_click)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The mouse reason is what keeps focusInEvent() from showing the ring.
    setFocus(Qt::MouseFocusReason);
    sync_bounds();
    const auto hit = hit_at(event->position());
    const auto at = mapTo(window(), event->position());
    const PointF pointer{static_cast<float>(at.x()), static_cast<float>(at.y())};
    if (hit.window) {
        // A copy, because the document emits signals while it starts the drag and the id should
        // not depend on the entries meanwhile.
        const auto id = document_.entries()[*hit.window].id;
        // Empty edges stand for a press on the window's body instead of a handle.
        const auto edges =
            hit.handle ? resize_handles(QRectF())[static_cast<std::size_t>(*hit.handle)].edges : ResizeEdges{};
        document_.begin_window_drag(id, edges, pointer);
    }
    else {
        document_.on_background_press(pointer, double_click);
    }
    sync_cursor(hit);
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event)
{
    press(event, false);
}

// The second press of a double click: on a window it is a plain press, on the background it fits the view.
void LayoutCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    press(event, true);
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent* event)
{
    sync_bounds();
    // While a drag or pan runs, movement belongs to it alone: the hovered window and the cursor
    // stay as they were at the press.
    if (document_.pointer() != CanvasPointer::Idle || document_.drag()) {
        const auto at = mapTo(window(), event->position());
        document_.on_pointer_move({static_cast<float>(at.x()), static_cast<float>(at.y())});
        return;
    }
    const auto hit = hit_at(event->position());
    document_.set_hovered_window(hit.window ? std::optional(document_.entries()[*hit.window].id) : std::nullopt);
    sync_cursor(hit);
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The document goes first: it ends the pan and may drop the selection, and with it the
    // handles, before the cursor is chosen from a new hit test.
    document_.on_pointer_release();
    sync_cursor(hit_at(event->position()));
}

// The pointer left the canvas: no window stays hovered, unless a drag or pan goes on outside it.
void LayoutCanvas::leaveEvent(QEvent* event)
{
    if (document_.pointer() == CanvasPointer::Idle && !document_.drag())
        document_.set_hovered_window(std::nullopt);
    QWidget::leaveEvent(event);
}

void LayoutCanvas::wheelEvent(QWheelEvent* event)
{
    sync_bounds();
    const auto pixels = static_cast<float>(
        ui::wheel_pixels(event->pixelDelta(), event->angleDelta(), QFontMetricsF(font()).lineSpacing()));
    const auto at = mapTo(window(), event->position());
    // Passing the pointer's position makes the zoom work about that point and not about the canvas
    // centre.
    document_.zoom_at(wheel_zoom_factor(pixels), {static_cast<float>(at.x()), static_cast<float>(at.y())});
    // An accepted wheel event is not handed on to the parent widget, so a scroll area around the
    // canvas stays put.
    event->accept();
}

void LayoutCanvas::paintEvent(QPaintEvent*)
{
    sync_bounds();
    QPainter painter(this);
    std::vector<CanvasWindow> windows;
    // The list holds pointers into the document's entries, so it is built anew for each paint and
    // must not outlive it.
    for (const auto& window : drawn())
        windows.push_back({&document_.entries()[window.index], window.rect});
    paint_canvas(painter, rect(), document_, windows, font(), labels_);
    // Painted last, so the drawing cannot cover the ring.
    if (ringed_)
        ui::paint_focus_ring(painter, QRectF(rect()), 0);
}

// Ringed when the keyboard brought the focus; a press on the canvas focuses it without a ring over the drawing.
void LayoutCanvas::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    ringed_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void LayoutCanvas::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Returning by switching windows brings a different focus reason, so the ring stays away until
    // Tab brings the focus again.
    ringed_ = false;
    update();
}

} // namespace corvel::layout_editor
