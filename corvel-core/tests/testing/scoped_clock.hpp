#pragma once

#include <corvel_core/support/clock.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace corvel_core::testing {

// Pins the library's clock for the life of the object and restores the system clock afterwards.
class ScopedClock {
public:
    explicit ScopedClock(corvel_core::TimePoint start);
    // The clock at `unix_seconds` whole seconds after 1970 (negative: before).
    static ScopedClock at_unix_seconds(std::int64_t unix_seconds);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    void set(corvel_core::TimePoint time);
    void advance(std::chrono::system_clock::duration step);

private:
    std::shared_ptr<corvel_core::TimePoint> time_;
};

} // namespace corvel_core::testing
