#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace corvel_core {

using TimePoint = std::chrono::system_clock::time_point;
using ClockSource = std::function<TimePoint()>;

// The library's current time: the system clock, unless set_clock_source installed another source.
TimePoint clock_now();

// Replaces the library's time source for every thread (tests pin it); an empty source restores the system clock.
void set_clock_source(ClockSource source);

// Whole seconds since 1970-01-01 00:00 UTC, rounded down; 0 for a time earlier than that.
std::uint64_t unix_seconds(TimePoint time);

} // namespace corvel_core
