#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace corvel::testing {

// A pointer move without a button straight to `widget` at `at`: QTest's moves go through the screen, where another
// test window may lie on top.
inline void move_pointer(QWidget& widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

} // namespace corvel::testing
