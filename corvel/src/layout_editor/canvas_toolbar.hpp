#pragma once

#include <QFrame>

class QLabel;

namespace corvel::ui {
class ChipStrip;
class IconButton;
class TextButton;
} // namespace corvel::ui

namespace corvel::layout_editor {

class LayoutDocument;

// The floating box at the top of the canvas: the screen size, the location chips, the snap and closed-windows
// toggles and the zoom controls. A press anywhere on it stays on it (no pan, no deselection below).
class CanvasToolbar final : public QFrame {
    Q_OBJECT

public:
    CanvasToolbar(LayoutDocument& document, QWidget* parent);

    void sync();

private:
    void sync_colours();

    LayoutDocument& document_;
    QLabel* screen_size_;
    ui::ChipStrip* location_;
    ui::IconButton* snap_;
    ui::IconButton* show_closed_;
    QLabel* zoom_;
    ui::TextButton* fit_;
};

} // namespace corvel::layout_editor
