#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace corvel_core {

using TimePoint = std::chrono::system_clock::time_point;
using ClockSource = std::function<TimePoint()>;
using SteadyTime = std::chrono::steady_clock::time_point;
using SteadyClockSource = std::function<SteadyTime()>;

// The library's current time: the system clock, unless set_clock_source installed another source.
TimePoint clock_now();

// Replaces the library's time source for every thread (tests pin it); an empty source restores the system clock.
void set_clock_source(ClockSource source);

// The library's clock for measuring waits: the steady clock, unless set_steady_clock_source installed another source.
SteadyTime steady_now();

// Replaces the source of steady_now for every thread (tests move it by hand); an empty source restores the steady
// clock.
void set_steady_clock_source(SteadyClockSource source);

// Whole seconds since 1970-01-01 00:00 UTC, rounded down; 0 for a time earlier than that.
std::uint64_t unix_seconds(TimePoint time);

} // namespace corvel_core
