#pragma once

#include <QFrame>

class QBoxLayout;
class QLabel;

namespace corvel::ui {
class ChipStrip;
class IconButton;
class TextButton;
} // namespace corvel::ui

namespace corvel::layout_editor {

class LayoutDocument;

// The floating box at the top of the canvas: the screen size, the location chips, the snap and closed-windows
// toggles and the zoom controls. A press anywhere on it stays on it (no pan, no deselection below). Where one row
// does not fit, the toggles and the zoom controls go below the screen size and the location.
class CanvasToolbar final : public QFrame {
    Q_OBJECT

public:
    CanvasToolbar(LayoutDocument& document, QWidget* parent);

    void sync();
    // Lays the controls out in one row when it fits `room` px, else in two.
    void fit_to(int room);

private:
    void sync_colours();

    LayoutDocument& document_;
    QBoxLayout* rows_;
    QWidget* rows_divider_;
    QLabel* screen_size_;
    ui::ChipStrip* location_;
    ui::IconButton* snap_;
    ui::IconButton* show_closed_;
    QLabel* zoom_;
    ui::TextButton* fit_;
};

} // namespace corvel::layout_editor
