#pragma once

#include <corvel_core/support/progress.hpp>

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace corvel_core::testing {

// Every report a Progress gave, from whatever thread.
class ProgressRecord {
public:
    Progress progress()
    {
        return [this](std::size_t done, std::size_t total) {
            const std::lock_guard lock(mutex_);
            reports_.emplace_back(done, total);
        };
    }

    // The reports a count of `total` steps gives: 0, 1, ... total, each of `total`.
    static std::vector<std::pair<std::size_t, std::size_t>> counting_to(std::size_t total)
    {
        std::vector<std::pair<std::size_t, std::size_t>> reports;
        for (std::size_t done = 0; done <= total; ++done)
            reports.emplace_back(done, total);
        return reports;
    }

    std::vector<std::pair<std::size_t, std::size_t>> reports() const
    {
        const std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::size_t, std::size_t>> reports_;
};

} // namespace corvel_core::testing
