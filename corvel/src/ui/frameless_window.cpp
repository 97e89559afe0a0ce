#include "ui/frameless_window.hpp"

#include "ui/title_bar.hpp"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace corvel::ui {
namespace {

constexpr int resize_edge = 4;

} // namespace

FramelessWindow::FramelessWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setProperty("role", "window");
    setProperty("frameless", true);
    setAttribute(Qt::WA_StyledBackground);
    setMouseTracking(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(resize_edge, resize_edge, resize_edge, resize_edge);
    column->setSpacing(0);
    title_bar_ = new TitleBar(this);
    column->addWidget(title_bar_);
}

void FramelessWindow::set_content(QWidget* content)
{
    content->setParent(this);
    layout()->addWidget(content);
}

Qt::Edges FramelessWindow::edges_at(const QPoint& point) const
{
    Qt::Edges edges;
    if (point.x() < resize_edge)
        edges |= Qt::LeftEdge;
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

void FramelessWindow::mouseMoveEvent(QMouseEvent* event)
{
    const auto edges = edges_at(event->position().toPoint());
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
