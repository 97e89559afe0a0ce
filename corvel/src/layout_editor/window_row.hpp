#pragma once

#include "layout_editor/window_sections.hpp"

#include <QFrame>

class QLabel;

namespace corvel::layout_editor {

// One row of the window list, "list-<window key>": icon, label and lock mark; a click, or Space or Enter while Tab
// has brought the focus to it, selects the window.
class WindowRow final : public QFrame {
    Q_OBJECT

public:
    explicit WindowRow(WindowRowModel model);

    const WindowRowModel& model() const { return model_; }
    bool selected() const { return selected_; }
    void set_selected(bool selected);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void sync_style();

    WindowRowModel model_;
    bool selected_ = false;
    bool pressed_ = false;
    QLabel* icon_;
    QLabel* label_;
    QLabel* lock_ = nullptr;
};

} // namespace corvel::layout_editor
