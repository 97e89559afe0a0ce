#pragma once

#include <corvel_core/sections/window_layout.hpp>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QRectF>
#include <QStaticText>

#include <vector>

class QPainter;

namespace corvel::layout_editor {

class LayoutDocument;

// A window as the canvas draws it, in drawing order.
struct CanvasWindow {
    const corvel_core::WindowEntry* entry;
    QRectF rect;
};

// Window labels cut to a width and laid out once, kept across repaints: shaping and eliding 300 labels anew at every
// mouse move would take most of a frame.
class CanvasLabels {
public:
    // `text` in `font`, cut with "…" to `width` px.
    const QStaticText& label(const QString& text, int width, const QFont& font);

private:
    QHash<QPair<QString, int>, QStaticText> labels_;
    QFont font_;
};

// Paints the canvas of `area`: the background, the screen, the Neocom strip and `windows` over them, with the
// document's selection, hover and flags; `font` is the canvas's default font.
void paint_canvas(QPainter& painter, const QRect& area, const LayoutDocument& document,
                  const std::vector<CanvasWindow>& windows, const QFont& font, CanvasLabels& labels);

} // namespace corvel::layout_editor
