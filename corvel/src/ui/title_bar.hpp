#pragma once

#include <QWidget>

class QHBoxLayout;

namespace corvel::ui {

class IconButton;

// The title bar a frameless window draws itself: callers fill content(); the window buttons sit at the right end.
// Dragging it moves the window, a double click maximises or restores it.
class TitleBar final : public QWidget {
    Q_OBJECT

public:
    explicit TitleBar(QWidget* window);

    // Where the caller places its own elements, before the window buttons.
    QHBoxLayout* content() const { return content_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void toggle_maximized();

    QWidget* window_;
    QHBoxLayout* content_;
};

} // namespace corvel::ui
