/*
 * Supplies wall-clock and steady time, either from an installed source or, when that is empty,
 * from the standard clocks. One mutex guards both sources, so replacing one cannot overlap a
 * reading.
 */
#include <corvel_core/support/clock.hpp>

#include <mutex>
#include <utility>

namespace corvel_core {
namespace {

std::mutex& source_mutex()
{
    static std::mutex mutex;
    return mutex;
}

ClockSource& installed_source()
{
    static ClockSource source;
    return source;
}

SteadyClockSource& installed_steady_source()
{
    static SteadyClockSource source;
    return source;
}

} // namespace

TimePoint clock_now()
{
    // The source runs while the lock is held, so it must not call back into these clock functions.
    std::lock_guard lock(source_mutex());
    const ClockSource& source = installed_source();
    return source ? source() : std::chrono::system_clock::now();
}

void set_clock_source(ClockSource source)
{
    std::lock_guard lock(source_mutex());
    installed_source() = std::move(source);
}

SteadyTime steady_now()
{
    std::lock_guard lock(source_mutex());
    const SteadyClockSource& source = installed_steady_source();
    return source ? source() : std::chrono::steady_clock::now();
}

void set_steady_clock_source(SteadyClockSource source)
{
    std::lock_guard lock(source_mutex());
    installed_steady_source() = std::move(source);
}

std::uint64_t unix_seconds(TimePoint time)
{
    // Floor rounds towards the past: half a second before the epoch gives -1, which is then
    // clamped to 0.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

} // namespace corvel_core
