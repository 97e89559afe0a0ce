#pragma once

#include <QWidget>

class QLabel;

namespace corvel::ui {
class ChipStrip;
}

namespace corvel::formation_editor {

class FormationEditor;

// The centre pane: the selected formation drawn as a probe scanner shows it, over a gradient. A floating toolbar
// holds the Top, Front and Side chips and Reset view; the name, probe count and zoom sit at the top left and the
// gestures' hint at the bottom. Presses, moves, releases and the wheel go to the editor's handlers; a drag begun
// here keeps coming here until its release, also outside the window.
class FormationViewport final : public QWidget {
    Q_OBJECT

public:
    explicit FormationViewport(FormationEditor& editor, QWidget* parent = nullptr);

    void sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sync_texts();
    void place_overlays();

    FormationEditor& editor_;
    QWidget* toolbar_;
    ui::ChipStrip* views_;
    QWidget* info_;
    QLabel* formation_name_;
    QLabel* probe_count_;
    QLabel* zoom_;
    QLabel* hint_;
};

} // namespace corvel::formation_editor
