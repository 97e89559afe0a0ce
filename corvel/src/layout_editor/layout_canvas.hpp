#pragma once

#include "layout_editor/canvas_painter.hpp"

#include <QRectF>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace corvel::layout_editor {

class LayoutDocument;
class CanvasToolbar;

// The scaled game screen, painted and hit-tested by itself: the screen, the Neocom strip and the windows the
// filters let through, the selected one with its resize handles; the floating toolbar on top and a hint below.
// Presses on windows and handles start drags, presses on the background pan, the wheel zooms.
class LayoutCanvas final : public QWidget {
    Q_OBJECT

public:
    explicit LayoutCanvas(LayoutDocument& document);

    // Brings the toolbar in line with the document and repaints.
    void sync();

    // Hit areas in canvas coordinates: the rectangle of a drawn window ("window-{id}"), and of the selected
    // window's resize handle `index` (0 to 7: left, right, top, bottom, then the corners).
    std::optional<QRectF> window_rect(const std::string& id) const;
    std::optional<QRectF> handle_rect(int index) const;

    CanvasToolbar& toolbar() const { return *toolbar_; }
    // Whether the focus ring shows (the keyboard brought the focus here).
    bool ringed() const { return ringed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct DrawnWindow {
        std::size_t index; // in the editor's entries
        QRectF rect;
    };
    // What is under a point: a handle of the selected window, else the topmost window, else nothing.
    struct Hit {
        std::optional<std::size_t> window;
        std::optional<int> handle;
    };

    std::vector<DrawnWindow> drawn() const;
    Hit hit_at(const QPointF& point) const;
    void press(QMouseEvent* event, bool double_click);
    void sync_bounds();
    void place_overlays();
    void sync_cursor(const Hit& hit);

    LayoutDocument& document_;
    CanvasToolbar* toolbar_;
    QLabel* hint_;
    CanvasLabels labels_;
    bool ringed_ = false;
};

} // namespace corvel::layout_editor
