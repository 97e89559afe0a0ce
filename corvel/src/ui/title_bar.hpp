#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace corvel::ui {

class IconButton;

// The title bar a frameless window draws itself: callers fill content(); the window buttons sit at the right end.
// Dragging it moves the window (the system's move once the pointer has travelled the drag distance), a double
// click maximises or restores it. The maximise button shows what it would
// do: one square and "Maximize", or two and "Restore down" while the window is maximised.
class TitleBar final : public QWidget {
    Q_OBJECT

public:
    explicit TitleBar(QWidget* window);

    // Where the caller places its own elements, before the window buttons.
    QHBoxLayout* content() const { return content_; }

    // Shows `centre` (the bar owns it) centred on the whole width of the bar, whatever the buttons take; it lets
    // every mouse event through to the bar.
    void set_centre(QWidget* centre);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void toggle_maximized();
    void sync_maximize_button();

    QWidget* window_;
    IconButton* maximize_;
    QHBoxLayout* content_;
    QWidget* centre_ = nullptr;
    // Where the left button went down on the bar (global), while it is held and no system move took over.
    std::optional<QPoint> pressed_at_;
    // The window's place at the press, once the bar moves the window itself (the system could not).
    std::optional<QPoint> moving_from_;
};

} // namespace corvel::ui
