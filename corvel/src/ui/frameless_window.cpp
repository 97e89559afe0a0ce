/*
 * Stands in for the system's window frame: a column layout holds the title bar and the content,
 * inside a margin that serves as the resize strip. One test of a point against the window's sides
 * drives the native hit test, the press that starts a resize and the cursor's shape. Native
 * messages go first to the os layer, which gets that hit test as a callback, and on to Qt when it
 * does not answer them.
 */
#include "ui/frameless_window.hpp"

#include "ui/title_bar.hpp"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace corvel::ui {
namespace {

// Both the layout's margin and the depth of the edge test. The layout keeps the children off this
// strip, so presses and moves there reach the window itself.
constexpr int resize_edge = 4;

} // namespace

FramelessWindow::FramelessWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setProperty("role", "window");
    setProperty("frameless", true);
    setAttribute(Qt::WA_StyledBackground);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // as the pointer nears an edge.
    setMouseTracking(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(resize_edge, resize_edge, resize_edge, resize_edge);
    column->setSpacing(0);
    title_bar_ = new TitleBar(this);
    column->addWidget(title_bar_);
}

// Needs a non-null `content`. A second call adds another widget below the first and replaces
// nothing.
void FramelessWindow::set_content(QWidget* content)
{
    content->setParent(this);
    layout()->addWidget(content);
    // The window opens with the focus on its content, not on the title bar's first button, whose ring would greet
    // the user; the first Tab goes on from there.
    content->setFocus(Qt::OtherFocusReason);
}

os::FrameArea FramelessWindow::frame_area_at(const QPoint& point) const
{
    using os::FrameArea;
    if (!isMaximized() && !isFullScreen()) {
        // In an 800 by 600 window, (2, 1) gives left and top, so TopLeft; (400, 598) gives Bottom.
        switch (edges_at(point)) {
        case Qt::LeftEdge:
            return FrameArea::Left;
        case Qt::RightEdge:
            return FrameArea::Right;
        case Qt::TopEdge:
            return FrameArea::Top;
        case Qt::BottomEdge:
            return FrameArea::Bottom;
        case Qt::LeftEdge | Qt::TopEdge:
            return FrameArea::TopLeft;
        case Qt::RightEdge | Qt::TopEdge:
            return FrameArea::TopRight;
        case Qt::LeftEdge | Qt::BottomEdge:
            return FrameArea::BottomLeft;
        case Qt::RightEdge | Qt::BottomEdge:
            return FrameArea::BottomRight;
        default:
            break;
        }
    }
    const QPoint in_bar = title_bar_->mapFrom(this, point);
    if (!title_bar_->rect().contains(in_bar))
        return FrameArea::Client;
    // What takes the focus takes the press too; labels and the bar's own layout let it through to the bar.
    for (const QWidget* under = title_bar_->childAt(in_bar); under != nullptr && under != title_bar_;
         under = under->parentWidget())
        if (under->focusPolicy() != Qt::NoFocus)
            return FrameArea::Client;
    return FrameArea::Caption;
}

Qt::Edges FramelessWindow::edges_at(const QPoint& point) const
{
    Qt::Edges edges;
    if (point.x() < resize_edge)
        edges |= Qt::LeftEdge;
    // The far sides start at size minus edge: at width 800, x from 796 to 799 is the right edge,
    // four pixels like 0 to 3 on the left.
    if (point.x() >= width() - resize_edge)
        edges |= Qt::RightEdge;
    if (point.y() < resize_edge)
        edges |= Qt::TopEdge;
    if (point.y() >= height() - resize_edge)
        edges |= Qt::BottomEdge;
    return edges;
}

void FramelessWindow::mousePressEvent(QMouseEvent* event)
{
    const auto edges = edges_at(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges && windowHandle() != nullptr)
        windowHandle()->startSystemResize(edges);
    QWidget::mousePressEvent(event);
}

void FramelessWindow::showEvent(QShowEvent* event)
{
    // Done here and not in the constructor because Qt has created the native window by the time it
    // sends a show event.
    os::take_native_frame(*this);
    QWidget::showEvent(event);
}

bool FramelessWindow::nativeEvent(const QByteArray& type, void* message, qintptr* result)
{
    if (os::answer_frame_message(*this, message, result, [this](const QPoint& point) { return frame_area_at(point); }))
        return true;
    return QWidget::nativeEvent(type, message, result);
}

void FramelessWindow::mouseMoveEvent(QMouseEvent* event)
{
    const auto edges = edges_at(event->position().toPoint());
    // Corners come before single sides: left with top would also pass the left-or-right test below
    // and get the horizontal cursor.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

} // namespace corvel::ui
