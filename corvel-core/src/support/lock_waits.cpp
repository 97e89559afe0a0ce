/*
 * Keeps a per-thread deadline for lock waits, set for a scope by OperationLockWait and read by
 * lock_wait_left, beside one process-wide flag that cuts those waits to zero. An inner scope
 * replaces the outer deadline, even with a later one, and puts it back when it ends.
 */
#include <corvel_core/support/lock_waits.hpp>

#include <atomic>

namespace corvel_core {
namespace {

thread_local std::optional<SteadyTime> current_deadline;

std::atomic<bool>& stopped()
{
    static std::atomic<bool> flag{false};
    return flag;
}

} // namespace

OperationLockWait::OperationLockWait(std::chrono::milliseconds budget) : previous_(current_deadline)
{
    current_deadline = steady_now() + budget;
}

OperationLockWait::OperationLockWait(std::optional<SteadyTime> deadline) : previous_(current_deadline)
{
    // Without a deadline, the one already in force stays.
    if (deadline)
        current_deadline = deadline;
}

OperationLockWait::~OperationLockWait()
{
    current_deadline = previous_;
}

std::optional<SteadyTime> operation_lock_deadline()
{
    return current_deadline;
}

std::chrono::milliseconds lock_wait_left()
{
    if (lock_waits_stopped())
        return std::chrono::milliseconds(0);
    if (!current_deadline)
        return platform::write_lock_wait;
    return platform::wait_left(*current_deadline);
}

void stop_lock_waits()
{
    stopped().store(true);
}

bool lock_waits_stopped()
{
    return stopped().load();
}

} // namespace corvel_core
