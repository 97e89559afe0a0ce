#pragma once

// The library's worker threads: one per core, of large stacks, started on first use and kept for the life of the
// process, so that a run over many items starts no thread of its own (the C library gives every new thread a heap
// that keeps what it frees; threads started per run made heaps and their kept memory grow with the runs).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace corvel_core {

// Threads the shared pool runs: one per core.
std::size_t pool_workers();

// Runs `task` once on every thread of the shared pool, all of them at once (each waits for the others to take theirs),
// and returns once every one has ended. Waits for the workers to be free; never call it from one of them. Before
// the pool's first use, nothing runs.
void run_on_every_worker(const std::function<void()>& task);

// Tasks handed to the shared pool by one caller. A task not yet started when the group ends never runs; the end
// waits for those started. A task must not throw.
class TaskGroup {
public:
    TaskGroup() = default;
    // Drops the tasks not yet started and waits for the others to end.
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Queues `task` for the next free worker. Without any worker to be had it is never started.
    void start(std::function<void()> task);

private:
    friend class WorkerPool;
    std::size_t running_ = 0; // guarded by the pool's mutex
    std::condition_variable ended_;
};

} // namespace corvel_core
