#include "support/worker_pool.hpp"

#include "support/platform_thread.hpp"

#include <corvel_core/support/lock_waits.hpp>

#include <algorithm>
#include <atomic>
#include <list>
#include <system_error>
#include <thread>
#include <utility>

namespace corvel_core {

class WorkerPool {
public:
    static WorkerPool& shared()
    {
        // Never destroyed: its threads wait for work until the process ends.
        static auto* pool = [] {
            auto* made = new WorkerPool;
            started = true;
            return made;
        }();
        return *pool;
    }

    static inline std::atomic<bool> started{false};

    std::size_t threads() const { return threads_.size(); }

    void start(TaskGroup& group, std::function<void()> task)
    {
        const std::lock_guard lock(mutex_);
        if (threads_.empty())
            return; // no worker to be had: the caller does the work
        queue_.push_back({&group, std::move(task)});
        queued_.notify_one();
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

    WorkerPool()
    {
        for (std::size_t i = 0; i < pool_workers(); ++i) {
            try {
                threads_.emplace_back([this] { work(); });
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
            ++next.group->running_;
            lock.unlock();
            next.task();
            lock.lock();
            if (--next.group->running_ == 0)
                next.group->ended_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Queued> queue_;
    std::list<LargeStackThread> threads_;
};

std::size_t pool_workers()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

void run_on_every_worker(const std::function<void()>& task)
{
    if (!WorkerPool::started)
        return;
    // One call at a time: two calls' tasks spread over the workers would each wait for workers the other holds.
    static std::mutex one_call;
    const std::lock_guard call(one_call);
    const std::size_t workers = WorkerPool::shared().threads();
    std::mutex mutex;
    std::condition_variable arrived_all;
    std::size_t arrived = 0;
    TaskGroup group;
    for (std::size_t i = 0; i < workers; ++i)
        group.start([&] {
            {
                std::unique_lock lock(mutex);
                if (++arrived == workers)
                    arrived_all.notify_all();
                arrived_all.wait(lock, [&] { return arrived == workers; });
            }
            task();
        });
    // Every task taken before the group ends, which would drop those not yet started.
    std::unique_lock lock(mutex);
    arrived_all.wait(lock, [&] { return arrived == workers; });
}

TaskGroup::~TaskGroup()
{
    // A group that started nothing does not start the pool.
    if (WorkerPool::started)
        WorkerPool::shared().end(*this);
}

void TaskGroup::start(std::function<void()> task)
{
    // A worker runs a part of the caller's operation: its waits for locks share that operation's one wait.
    WorkerPool::shared().start(*this, [deadline = operation_lock_deadline(), task = std::move(task)] {
        const OperationLockWait shared(deadline);
        task();
    });
}

} // namespace corvel_core
