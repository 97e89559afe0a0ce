#include "support/worker_pool.hpp"

#include "support/platform_thread.hpp"

#include <corvel_core/support/lock_waits.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <list>
#include <system_error>
#include <thread>
#include <utility>

namespace corvel_core {
namespace {

// Set on the threads of the shared pool.
thread_local bool on_shared_worker = false;

} // namespace

class WorkerPool {
public:
    static WorkerPool& shared()
    {
        // Never destroyed: its threads wait for work until the process ends.
        static auto* pool = [] {
            auto* made = new WorkerPool(pool_workers(), true);
            shared_started = true;
            return made;
        }();
        return *pool;
    }

    static WorkerPool& trees()
    {
        static auto* pool = [] {
            auto* made = new WorkerPool(tree_workers(), false);
            trees_started = true;
            return made;
        }();
        return *pool;
    }

    static inline std::atomic<bool> shared_started{false};
    static inline std::atomic<bool> trees_started{false};

    std::size_t threads() const { return threads_.size(); }

    // Queues `task` of `group` (none: a task that is never dropped) for the next free thread; false, and nothing
    // queued, when the pool has no thread.
    bool start(TaskGroup* group, std::function<void()> task)
    {
        const std::lock_guard lock(mutex_);
        if (threads_.empty())
            return false;
        queue_.push_back({group, std::move(task)});
        queued_.notify_one();
        return true;
    }

    void end(TaskGroup& group)
    {
        std::unique_lock lock(mutex_);
        std::erase_if(queue_, [&](const Queued& queued) { return queued.group == &group; });
        group.ended_.wait(lock, [&] { return group.running_ == 0; });
    }

private:
    struct Queued {
        TaskGroup* group;
        std::function<void()> task;
    };

    WorkerPool(std::size_t count, bool shared)
    {
        for (std::size_t i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([this, shared] {
                    on_shared_worker = shared;
                    work();
                });
            }
            catch (const std::system_error&) {
                break; // the threads started so far do the work
            }
        }
    }

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [&] { return !queue_.empty(); });
            Queued next = std::move(queue_.front());
            queue_.pop_front();
            if (next.group != nullptr)
                ++next.group->running_;
            lock.unlock();
            next.task();
            lock.lock();
            if (next.group != nullptr && --next.group->running_ == 0)
                next.group->ended_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Queued> queue_;
    std::list<LargeStackThread> threads_;
};

namespace {

// Runs `task` once on every thread of `pool`, all at once.
void run_on_each_thread_of(WorkerPool& pool, const std::function<void()>& task)
{
    const std::size_t workers = pool.threads();
    std::mutex mutex;
    std::condition_variable arrived_all;
    std::condition_variable left_all;
    std::size_t arrived = 0;
    std::size_t left = 0;
    for (std::size_t i = 0; i < workers; ++i)
        pool.start(nullptr, [&] {
            {
                std::unique_lock lock(mutex);
                if (++arrived == workers)
                    arrived_all.notify_all();
                arrived_all.wait(lock, [&] { return arrived == workers; });
            }
            task();
            const std::lock_guard lock(mutex);
            if (++left == workers)
                left_all.notify_all();
        });
    std::unique_lock lock(mutex);
    left_all.wait(lock, [&] { return left == workers; });
}

} // namespace

std::size_t pool_workers()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t tree_workers()
{
    // A tree of a large settings file takes about ten times its file in memory: four at once hold some 40 MB,
    // while the copy's other steps (reading, writing, flushing) wait on the disk on every core.
    constexpr std::size_t most = 4;
    return std::min(pool_workers(), most);
}

void run_on_tree_worker(const std::function<void()>& task)
{
    if (!on_shared_worker) {
        task();
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
    const bool queued = WorkerPool::trees().start(nullptr, [&] {
        std::exception_ptr thrown;
        try {
            task();
        }
        catch (...) {
            thrown = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        error = thrown;
        done = true;
        ended.notify_one();
    });
    if (!queued) {
        task(); // no tree worker to be had
        return;
    }
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return done; });
    if (error)
        std::rethrow_exception(error);
}

void run_on_every_worker(const std::function<void()>& task)
{
    // One call at a time: two calls' tasks spread over the workers would each wait for workers the other holds.
    static std::mutex one_call;
    const std::lock_guard call(one_call);
    if (WorkerPool::shared_started)
        run_on_each_thread_of(WorkerPool::shared(), task);
    if (WorkerPool::trees_started)
        run_on_each_thread_of(WorkerPool::trees(), task);
}

TaskGroup::~TaskGroup()
{
    // A group that started nothing does not start the pool.
    if (WorkerPool::shared_started)
        WorkerPool::shared().end(*this);
}

void TaskGroup::start(std::function<void()> task)
{
    // A worker runs a part of the caller's operation: its waits for locks share that operation's one wait.
    (void)WorkerPool::shared().start(this, [deadline = operation_lock_deadline(), task = std::move(task)] {
        const OperationLockWait shared(deadline);
        task();
    });
}

} // namespace corvel_core
