#include "tasks/freed_memory.hpp"

#include "tasks/background_job.hpp"

#include <corvel_core/support/platform_memory.hpp>

#include <QCoreApplication>

#include <utility>

namespace corvel::tasks {

MemoryHandBack& MemoryHandBack::instance()
{
    // Never destroyed: a worker may still end a job, and ask, while the process ends.
    static auto* hand_back = new MemoryHandBack;
    return *hand_back;
}

MemoryHandBack::MemoryHandBack() : action_([] { corvel_core::platform::give_back_freed_memory(); }), quiet_(this)
{
    // The first ask may come from a worker: the timer (a child, so it moves along) and the asks belong to the UI
    // thread.
    if (auto* application = QCoreApplication::instance(); application != nullptr && thread() != application->thread())
        moveToThread(application->thread());
    quiet_.setSingleShot(true);
    quiet_.setInterval(QUIET);
    connect(&quiet_, &QTimer::timeout, this, &MemoryHandBack::quiet_while_ended);
}

MemoryHandBack::ViewBuilding::ViewBuilding()
{
    ++instance().views_building_;
}

MemoryHandBack::ViewBuilding::~ViewBuilding()
{
    auto& hand_back = instance();
    if (--hand_back.views_building_ == 0 && hand_back.asked_)
        hand_back.restart_quiet_while();
}

void MemoryHandBack::job_started()
{
    ++running_jobs_;
}

void MemoryHandBack::job_ended()
{
    if (--running_jobs_ == 0)
        request();
}

void MemoryHandBack::request()
{
    QMetaObject::invokeMethod(this, &MemoryHandBack::ask_on_ui_thread, Qt::QueuedConnection);
}

void MemoryHandBack::ask_on_ui_thread()
{
    asked_ = true;
    restart_quiet_while();
}

void MemoryHandBack::restart_quiet_while()
{
    if (!timer_held_)
        quiet_.start();
}

void MemoryHandBack::quiet_while_ended()
{
    // A job or a view still at work asks again at its end; a hand-back under way is followed by another when
    // asked meanwhile.
    if (!asked_ || running_jobs_.load() > 0 || views_building_ > 0 || handing_back_)
        return;
    asked_ = false;
    handing_back_ = true;
    // On the job pool, never on the write worker, which quitting waits for.
    job_pool().start([this, action = action_] {
        action();
        QMetaObject::invokeMethod(this, &MemoryHandBack::hand_back_ended, Qt::QueuedConnection);
    });
}

void MemoryHandBack::hand_back_ended()
{
    handing_back_ = false;
    if (asked_)
        restart_quiet_while();
}

std::function<void()> MemoryHandBack::replace_action(std::function<void()> action)
{
    return std::exchange(action_, std::move(action));
}

void MemoryHandBack::set_timer_held(bool held)
{
    timer_held_ = held;
    if (held)
        quiet_.stop();
}

void give_back_memory_once_gone(QObject& window)
{
    // Emitted once the window's own members and its children are gone.
    QObject::connect(&window, &QObject::destroyed, [] { MemoryHandBack::instance().request(); });
}

} // namespace corvel::tasks
