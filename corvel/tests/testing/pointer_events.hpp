#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace corvel::testing {

// A pointer move without a button straight to `widget` at `at`: QTest's moves go through the screen, where another
// test window may lie on top.
inline void move_pointer(QWidget& widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Moves the pointer to `at` in `widget` through its window, as a window system's pointer goes: the window is told
// the pointer came in (when what is there is not under it yet), then of the move. Qt then sends the widgets the
// pointer leaves and enters their crossing events and, while no popup is open, hover events.
inline void move_pointer_through_window(QWidget& widget, QPoint at)
{
    auto& top = *widget.window();
    auto* window = top.windowHandle();
    const auto in_window = widget.mapTo(&top, at);
    if (const auto* there = top.childAt(in_window); there == nullptr || !there->underMouse()) {
        // The offscreen platform tells no window the pointer crossed into it.
        QEnterEvent entered{QPointF(in_window), QPointF(in_window), QPointF(top.mapToGlobal(in_window))};
        QCoreApplication::sendEvent(window, &entered);
    }
    QTest::mouseMove(window, in_window);
}

// Tells the window of `widget` that the pointer left it for another window, a popup's: Qt sends a leave to the
// widgets the pointer was over, and no hover event while the popup is open. (The offscreen platform tells no window
// the pointer left it.)
inline void pointer_left_window(QWidget& widget)
{
    QEvent left(QEvent::Leave);
    QCoreApplication::sendEvent(widget.window()->windowHandle(), &left);
}

} // namespace corvel::testing
