/*
 * Replaces the library's clock source with one that reads a time the test moves by hand.
 */
#include "corvel-core/tests/testing/scoped_clock.hpp"

namespace corvel_core::testing {

ScopedClock::ScopedClock(corvel_core::TimePoint start) : time_(std::make_shared<corvel_core::TimePoint>(start))
{
    // The source shares ownership of the time, so a copy of it stays valid after this object is
    // gone.
    corvel_core::set_clock_source([time = time_] { return *time; });
}

ScopedClock ScopedClock::at_unix_seconds(std::int64_t unix_seconds)
{
    return ScopedClock(corvel_core::TimePoint(std::chrono::seconds(unix_seconds)));
}

ScopedClock::~ScopedClock()
{
    corvel_core::set_clock_source({});
}

void ScopedClock::set(corvel_core::TimePoint time)
{
    *time_ = time;
}

void ScopedClock::advance(std::chrono::system_clock::duration step)
{
    *time_ += step;
}

} // namespace corvel_core::testing
