#include "ui/fitting_scroll_area.hpp"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace corvel::ui {

FittingScrollArea::FittingScrollArea(int least_height, QWidget* parent)
    : QScrollArea(parent), least_height_(least_height)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    // Rows come and go and texts change inside: the content's layout, or the viewport for a plain widget, hears of it.
    viewport()->installEventFilter(this);
}

void FittingScrollArea::set_content(QWidget* content)
{
    setWidget(content);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    updateGeometry();
}

void FittingScrollArea::ask_for_height(std::optional<int> height)
{
    asked_height_ = height;
    updateGeometry();
}

QSize FittingScrollArea::sizeHint() const
{
    const auto* content = widget();
    const int frame = 2 * frameWidth();
    if (asked_height_)
        return {content != nullptr ? content->sizeHint().width() + frame : 0,
                std::min(maximumHeight(), *asked_height_)};
    if (content == nullptr)
        return {frame, frame};
    // At the width the area has: once laid out, the one its window gives it (a change of it asks again).
    const int width = std::max(0, this->width() - frame);
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return {content->sizeHint().width() + frame, std::min(maximumHeight(), height + frame)};
}

QSize FittingScrollArea::minimumSizeHint() const
{
    return {QScrollArea::minimumSizeHint().width(), std::min(least_height_, sizeHint().height())};
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == widget() || watched == viewport()) && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

void FittingScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Wrapped content is taller at a narrower width.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

} // namespace corvel::ui
