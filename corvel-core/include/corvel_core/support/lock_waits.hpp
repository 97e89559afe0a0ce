#pragma once

// How long the writes of one operation wait for the locks of their files, and the end of every wait when Corvel
// quits.

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <chrono>
#include <optional>
#include <string_view>

namespace corvel_core {

// One operation's waits for locks (a copy onto many targets, an import, a save): every lock it takes through
// platform::lock_file waits only for what is left of `budget`, counted from when this was made, so that however many
// of its files another process holds, the operation waits at most `budget` in all. Current on the thread that makes
// it until it goes, and on the library's workers while they run that thread's parts; made on the stack.
class OperationLockWait {
public:
    explicit OperationLockWait(std::chrono::milliseconds budget = platform::write_lock_wait);
    // Makes `deadline` (another thread's operation_lock_deadline) current on this thread, for a worker that runs a
    // part of that thread's operation; nothing changes when it is absent.
    explicit OperationLockWait(std::optional<SteadyTime> deadline);
    ~OperationLockWait();
    OperationLockWait(const OperationLockWait&) = delete;
    OperationLockWait& operator=(const OperationLockWait&) = delete;

private:
    std::optional<SteadyTime> previous_;
};

// The end of the wait of this thread's current operation; absent outside one.
std::optional<SteadyTime> operation_lock_deadline();

// What a lock taken now on this thread may wait: what is left of the current operation's budget, write_lock_wait
// outside one, nothing once the waits were stopped.
std::chrono::milliseconds lock_wait_left();

// Ends every wait for a lock in this process, now and later: each gives up at once, and its write is not made
// (lock_stopped_text). Called when Corvel quits, so that quitting waits for no lock another process holds.
void stop_lock_waits();

// Whether stop_lock_waits was called.
bool lock_waits_stopped();

// Why a write was not made once the waits were stopped.
inline constexpr std::string_view lock_stopped_text = "Corvel was quitting before the file's lock came free";

} // namespace corvel_core
