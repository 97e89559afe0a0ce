#pragma once

#include "os/window_frame.hpp"

#include <QWidget>

namespace corvel::ui {

class TitleBar;

// A top-level window without the platform's frame: its own title bar on top, the content below, and a thin edge
// that resizes it through the platform. The system moves, resizes and snaps it as any window of its own.
class FramelessWindow : public QWidget {
    Q_OBJECT

public:
    explicit FramelessWindow(QWidget* parent = nullptr);

    TitleBar* title_bar() const { return title_bar_; }
    // Puts `content` below the title bar; the window owns it.
    void set_content(QWidget* content);

    // Where `point` (in the window's coordinates) falls: a resizing edge while the window is neither maximised nor
    // full-screen, the caption where a press would reach the title bar itself (not on one of its buttons), else
    // the client area.
    os::FrameArea frame_area_at(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override;

private:
    Qt::Edges edges_at(const QPoint& point) const;

    TitleBar* title_bar_;
};

} // namespace corvel::ui
