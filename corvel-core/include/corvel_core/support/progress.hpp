#pragma once

#include <cstddef>
#include <functional>
#include <mutex>

namespace corvel_core {

// How far a long operation has come: `done` of `total` steps (files, targets), called on the operation's own
// threads as steps end, one call at a time, `done` rising to `total`. Empty: nobody asked.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// Counts the steps of one operation for its Progress, from any of its threads.
class ProgressCount {
public:
    ProgressCount(const Progress& progress, std::size_t total) : progress_(progress), total_(total) {}

    // Tells the start, 0 of the total, before the first step.
    void start() const
    {
        if (progress_)
            progress_(0, total_);
    }
    // One more step ended.
    void step()
    {
        if (!progress_)
            return;
        const std::lock_guard lock(mutex_);
        progress_(++done_, total_);
    }

private:
    const Progress& progress_;
    std::size_t total_;
    std::size_t done_ = 0;
    std::mutex mutex_;
};

} // namespace corvel_core
