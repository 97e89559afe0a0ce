#include <corvel_core/support/platform_memory.hpp>

#include "support/worker_pool.hpp"

#include <atomic>
#include <cstdlib>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace corvel_core::platform {
namespace {

#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD) && defined(M_ARENA_MAX)
// A free top of a heap beyond this is cut back when memory is freed: the C library's own default, so an idle program
// holds little it does not use.
constexpr int idle_trim_threshold = 128 << 10;
// While memory is kept: above one target's tree, so none is given back between targets.
constexpr int kept_trim_threshold = 16 << 20;
std::atomic<int> keepers{0};
#endif

} // namespace

void set_up_heaps()
{
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD) && defined(M_ARENA_MAX)
    // Blocks up to this size come from the heap, not from a mapping of their own that every free unmaps: the large
    // member vectors of a tree are reused as well.
    constexpr int mmap_threshold = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, mmap_threshold);
    mallopt(M_TRIM_THRESHOLD, idle_trim_threshold);
    mallopt(M_ARENA_MAX, static_cast<int>(pool_workers() + tree_workers() + 1));
#endif
}

FreedMemoryKept::FreedMemoryKept()
{
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD) && defined(M_ARENA_MAX)
    if (keepers++ == 0)
        mallopt(M_TRIM_THRESHOLD, kept_trim_threshold);
#endif
}

FreedMemoryKept::~FreedMemoryKept()
{
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD) && defined(M_ARENA_MAX)
    if (--keepers == 0)
        mallopt(M_TRIM_THRESHOLD, idle_trim_threshold);
#endif
}

void give_back_freed_memory()
{
#if defined(__GLIBC__) && defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD) && defined(M_ARENA_MAX)
    // A worker's heap cuts back its free top only when memory is freed in it, with the threshold low again: a block
    // freed on each worker does that. malloc_trim alone hands back only the free blocks inside the heaps.
    // During a run the workers keep what they free anyway, and the run's own end comes with its job's.
    if (keepers.load() > 0) {
        malloc_trim(0);
        return;
    }
    run_on_every_worker([] {
        constexpr std::size_t trigger = 256 << 10;
        void* volatile block = std::malloc(trigger);
        std::free(block);
    });
    malloc_trim(0);
#endif
}

} // namespace corvel_core::platform
