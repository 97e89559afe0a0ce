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

// Threads kept for the work that holds a file's whole tree (decoding, merging, encoding): a few, however many cores
// read, write and flush beside them, so that the trees of a run over many files live in a few heaps, each of which
// keeps what it freed for the next tree.
std::size_t tree_workers();

// Runs `task` on a tree worker, after those queued before it, when called on a thread of the shared pool (whose
// threads would otherwise each hold trees in a heap of their own); on the calling thread when called on any other.
// Returns once it ended; what it throws is thrown here.
void run_on_tree_worker(const std::function<void()>& task);

// Runs `task` once on every thread of the shared pool and of the tree workers, all of each pool at once (each waits
// for the others of its pool to take theirs), and returns once every one has ended. Waits for the workers to be
// free; never call it from one of them. Before a pool's first use, nothing runs on it.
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
