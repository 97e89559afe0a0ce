#pragma once

#include <corvel_core/sections/window_layout.hpp>

#include <QFont>
#include <QRect>
#include <QRectF>

#include <vector>

class QPainter;

namespace corvel::layout_editor {

class LayoutEditor;

// A window as the canvas draws it, in drawing order.
struct CanvasWindow {
    const corvel_core::WindowEntry* entry;
    QRectF rect;
};

// Paints the canvas of `area`: the background, the screen, the Neocom strip and `windows` over them, with the
// editor's selection, hover and flags; `font` is the canvas's default font.
void paint_canvas(QPainter& painter, const QRect& area, const LayoutEditor& editor,
                  const std::vector<CanvasWindow>& windows, const QFont& font);

} // namespace corvel::layout_editor
