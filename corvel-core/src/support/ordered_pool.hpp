#pragma once

// Work on a list whose items are prepared independently but must take effect one after another in list order:
// worker threads prepare items ahead, and the calling thread commits them in order.

#include "support/worker_pool.hpp"

#include <corvel_core/support/platform_memory.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace corvel_core {

// Workers worth taking for `items` items: one per core, none beyond the items, none at all for one item.
inline std::size_t pool_size_for(std::size_t items)
{
    return items <= 1 ? 0 : std::min(pool_workers(), items);
}

// Calls prepare(i) for every i below `count` on up to `workers` threads of the shared pool (large stacks), and
// commit(i, prepared) on the calling thread in index order. At most `workers` prepared items wait for their commit
// at any time, so memory stays bounded by the pool, not by the list. When commit returns false, or prepare or
// commit throws, no further item is prepared or committed; every worker has left the run before this returns or
// the exception (prepare's rethrown at its own index) leaves. Items no worker takes (none free, or none to be had)
// the calling thread prepares.
template <class Prepared, class Prepare, class Commit>
void prepare_in_parallel_commit_in_order(std::size_t count, std::size_t workers, const Prepare& prepare,
                                         const Commit& commit)
{
    // Each worker builds and frees a tree per item: its heap keeps what it frees for the next (until the job's end
    // gives it back). Declared first, so it ends last.
    const platform::FreedMemoryKept kept;
    struct Slot {
        std::optional<Prepared> value;
        std::exception_ptr error;
        bool done = false;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable finished; // a slot became done
    std::condition_variable room;     // the commit moved on, or the run stops
    std::size_t next_claim = 0;
    std::size_t next_commit = 0;
    bool stopping = false;
    const std::size_t window = std::max<std::size_t>(workers, 1);

    const auto prepare_into = [&](std::size_t index) {
        std::optional<Prepared> value;
        std::exception_ptr error;
        try {
            value.emplace(prepare(index));
        }
        catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        slots[index].value = std::move(value);
        slots[index].error = error;
        slots[index].done = true;
        finished.notify_all();
    };
    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            room.wait(lock, [&] { return stopping || next_claim >= count || next_claim < next_commit + window; });
            if (stopping || next_claim >= count)
                return;
            const std::size_t index = next_claim++;
            lock.unlock();
            prepare_into(index);
            lock.lock();
        }
    };

    // Declared after the state the workers use, so the workers leave the run (on every way out) before it goes.
    struct Stop {
        std::mutex& mutex;
        std::condition_variable& room;
        bool& stopping;
        ~Stop()
        {
            const std::lock_guard lock(mutex);
            stopping = true;
            room.notify_all();
        }
    };
    TaskGroup helpers;
    const Stop stop{mutex, room, stopping};
    for (std::size_t i = 0; i < std::min(workers, count); ++i)
        helpers.start(work);

    for (std::size_t index = 0; index < count; ++index) {
        std::unique_lock lock(mutex);
        if (next_claim == index) {
            // Nobody has taken it yet (no worker, or all busy further on): prepare it here.
            ++next_claim;
            lock.unlock();
            prepare_into(index);
            lock.lock();
        }
        finished.wait(lock, [&] { return slots[index].done; });
        std::optional<Prepared> value = std::move(slots[index].value);
        const std::exception_ptr error = slots[index].error;
        slots[index] = Slot{};
        next_commit = index + 1;
        room.notify_all();
        lock.unlock();
        if (error)
            std::rethrow_exception(error);
        // A finished slot holds a value unless it holds an error.
        if (!commit(index, std::move(*value))) // NOLINT(bugprone-unchecked-optional-access)
            return;
    }
}

} // namespace corvel_core
