#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace corvel::testing {

// Keeps every thread of the shared pool busy until released, so a job started meanwhile waits.
class BusyPool {
public:
    BusyPool()
    {
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            QThreadPool::globalInstance()->start([this] { release_.acquire(); });
    }
    ~BusyPool() { release(); }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;
    void release()
    {
        if (!released_)
            release_.release(QThreadPool::globalInstance()->maxThreadCount());
        released_ = true;
    }

private:
    QSemaphore release_;
    bool released_ = false;
};

} // namespace corvel::testing
