#pragma once

#include "tasks/background_job.hpp"

#include <QSemaphore>

namespace corvel::testing {

// Keeps every thread of the job pool busy until released, so a job started meanwhile waits.
class BusyPool {
public:
    BusyPool()
    {
        const int threads = corvel::tasks::job_pool().maxThreadCount();
        for (int i = 0; i < threads; ++i)
            corvel::tasks::job_pool().start([this] { release_.acquire(); });
    }
    ~BusyPool() { release(); }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;
    void release()
    {
        if (!released_)
            release_.release(corvel::tasks::job_pool().maxThreadCount());
        released_ = true;
    }

private:
    QSemaphore release_;
    bool released_ = false;
};

} // namespace corvel::testing
