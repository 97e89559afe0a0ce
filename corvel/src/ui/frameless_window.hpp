#pragma once

#include <QWidget>

namespace corvel::ui {

class TitleBar;

// A top-level window without the platform's frame: its own title bar on top, the content below, and a thin edge
// that resizes it through the platform.
class FramelessWindow : public QWidget {
    Q_OBJECT

public:
    explicit FramelessWindow(QWidget* parent = nullptr);

    TitleBar* title_bar() const { return title_bar_; }
    // Puts `content` below the title bar; the window owns it.
    void set_content(QWidget* content);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Qt::Edges edges_at(const QPoint& point) const;

    TitleBar* title_bar_;
};

} // namespace corvel::ui
