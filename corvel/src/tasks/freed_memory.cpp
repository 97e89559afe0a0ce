#include "tasks/freed_memory.hpp"

#include <corvel_core/support/platform_memory.hpp>

#include <QObject>
#include <QThreadPool>

namespace corvel::tasks {

void give_back_memory_once_gone(QObject& window)
{
    // Emitted once the window's own members and its children are gone. On a worker, as the hand-back waits for the
    // library's workers, which a copy may keep busy for seconds.
    QObject::connect(&window, &QObject::destroyed, [] {
        QThreadPool::globalInstance()->start([] { corvel_core::platform::give_back_freed_memory(); });
    });
}

} // namespace corvel::tasks
