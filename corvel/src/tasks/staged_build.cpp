#include "tasks/staged_build.hpp"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace corvel::tasks {

StagedBuild::StagedBuild(QWidget& shown, std::vector<Part> parts, std::chrono::milliseconds at_the_latest)
    : QObject(&shown), parts_(std::move(parts)), building_(std::make_unique<MemoryHandBack::ViewBuilding>())
{
    // The window itself is painted first and always (its children may cover the widget): once shown, the window is
    // watched too.
    shown.installEventFilter(this);
    QTimer::singleShot(at_the_latest, this, &StagedBuild::stop_waiting_for_paint);
}

StagedBuild::~StagedBuild() = default;

bool StagedBuild::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Show && !painted_)
        static_cast<QWidget*>(parent())->window()->installEventFilter(this);
    // After the paint, not in it: the frame reaches the screen first.
    if (event->type() == QEvent::Paint && !painted_)
        QMetaObject::invokeMethod(this, &StagedBuild::stop_waiting_for_paint, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void StagedBuild::stop_waiting_for_paint()
{
    if (painted_)
        return;
    painted_ = true;
    auto* shown = static_cast<QWidget*>(parent());
    shown->removeEventFilter(this);
    shown->window()->removeEventFilter(this);
    start();
}

void StagedBuild::release()
{
    if (!held_)
        return;
    held_ = false;
    if (painted_)
        QMetaObject::invokeMethod(this, &StagedBuild::start, Qt::QueuedConnection);
}

void StagedBuild::start()
{
    if (started_ || held_ || !painted_)
        return;
    started_ = true;
    build_next();
}

void StagedBuild::build_next()
{
    if (next_ < parts_.size())
        parts_[next_++]();
    if (next_ < parts_.size()) {
        // Behind whatever the part posted (its polish, layout and paint requests): the next frame comes between.
        QMetaObject::invokeMethod(this, &StagedBuild::build_next, Qt::QueuedConnection);
        return;
    }
    parts_.clear();
    next_ = 0;
    building_.reset();
    emit built();
}

} // namespace corvel::tasks
