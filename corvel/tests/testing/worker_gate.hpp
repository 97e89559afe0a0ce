#pragma once

#include "tasks/background_job.hpp"

#include <functional>
#include <future>

namespace corvel::testing {

// Holds the workers that wait on it until it opens, at the latest when it goes; it then waits for every worker of
// the pool, so that none is left waiting on it or running over what the test takes down after it.
class WorkerGate {
public:
    WorkerGate() : opened_(promise_.get_future().share()) {}
    ~WorkerGate()
    {
        open();
        corvel::tasks::job_pool().waitForDone();
    }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    // What a worker calls to wait until the gate opens.
    std::function<void()> waiter() const
    {
        return [opened = opened_] { opened.wait(); };
    }

    void open()
    {
        if (!open_)
            promise_.set_value();
        open_ = true;
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> opened_;
    bool open_ = false;
};

} // namespace corvel::testing
