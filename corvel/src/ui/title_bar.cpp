/*
 * Draws a window's title bar and turns mouse input on it into window moves and state changes. A
 * left press records its global position, moves past the drag distance hand the window to the
 * system or else shift it directly, and the release clears both drag positions. The maximise
 * button is refreshed from the window's own state change events, not from the click, so it stays
 * right however the state changed.
 */
#include "ui/title_bar.hpp"

#include "ui/icon_button.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWindow>

namespace corvel::ui {

TitleBar::TitleBar(QWidget* window) : QWidget(window), window_(window), content_(new QHBoxLayout)
{
    setObjectName(QStringLiteral("title-bar"));
    setProperty("role", "title-bar");
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(34);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(2);
    content_->setSpacing(8);
    // The stretch of 1 gives the content all the spare width, which keeps the three buttons at the
    // right end.
    row->addLayout(content_, 1);
    auto* minimize = new IconButton("window-minimize", "icons/minus.svg", "titleBar.minimize", this);
    maximize_ = new IconButton("window-maximize", "icons/square.svg", "titleBar.maximize", this);
    auto* close = new IconButton("window-close", "icons/x.svg", "common.close", this);
    connect(minimize, &QToolButton::clicked, window_, &QWidget::showMinimized);
    connect(maximize_, &QToolButton::clicked, this, &TitleBar::toggle_maximized);
    connect(close, &QToolButton::clicked, window_, &QWidget::close);
    row->addWidget(minimize);
    row->addWidget(maximize_);
    row->addWidget(close);
    // The first sync needs maximize_ set, so it comes after the buttons are built.
    window_->installEventFilter(this);
    sync_maximize_button();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowStateChange)
        sync_maximize_button();
    return QWidget::eventFilter(watched, event);
}

void TitleBar::sync_maximize_button()
{
    const bool maximized = window_->isMaximized();
    maximize_->set_icon_path(maximized ? "icons/copy.svg" : "icons/square.svg");
    maximize_->set_tooltip_key(maximized ? "titleBar.restore" : "titleBar.maximize");
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_at_ = event->globalPosition().toPoint();
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!pressed_at_ || !event->buttons().testFlag(Qt::LeftButton))
        return;
    // Global positions are used because the bar moves along with the window, which would distort
    // local ones.
    const QPoint travelled = event->globalPosition().toPoint() - *pressed_at_;
    if (!moving_from_) {
        // Not on the press: the system's move takes the pointer, and under a window manager the release and the
        // second click of a double click then never reach the bar.
        if (travelled.manhattanLength() < QApplication::startDragDistance())
            return;
        if (auto* handle = window_->windowHandle(); handle != nullptr && handle->startSystemMove()) {
            // The release may not arrive after this, so the press is forgotten here.
            pressed_at_.reset();
            return;
        }
        // A maximised window is not shifted by hand; the drag is dropped until the next press.
        if (window_->isMaximized()) {
            pressed_at_.reset();
            return;
        }
        moving_from_ = window_->pos();
    }
    // Counted from the start, not the last event: a window from (100, 50) with the pointer 30
    // right and 5 down goes to (130, 55).
    window_->move(*moving_from_ + travelled);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_at_.reset();
        moving_from_.reset();
    }
    QWidget::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        toggle_maximized();
    // The base handler calls mousePressEvent, so pressed_at_ is set again until the release that
    // follows.
    QWidget::mouseDoubleClickEvent(event);
}

void TitleBar::set_centre(QWidget* centre)
{
    delete centre_;
    centre_ = centre;
    centre_->setParent(this);
    centre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    centre_->setGeometry(rect());
    // Placed under its siblings, so the full-width centre does not cover the buttons.
    centre_->lower();
    centre_->show();
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    if (centre_ != nullptr)
        centre_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TitleBar::toggle_maximized()
{
    if (window_->isMaximized())
        window_->showNormal();
    else
        window_->showMaximized();
}

} // namespace corvel::ui
