#include <corvel_core/support/platform_memory.hpp>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace corvel_core::platform {

void keep_freed_memory_for_reuse()
{
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    // A free top of the heap is cut back only beyond this: above one target's tree, so none is given back between
    // targets.
    constexpr int trim_threshold = 16 << 20;
    // Blocks up to this size come from the heap, not from a mapping of their own that every free unmaps: the large
    // member vectors of a tree are reused as well.
    constexpr int mmap_threshold = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, trim_threshold);
    mallopt(M_MMAP_THRESHOLD, mmap_threshold);
#endif
}

void give_back_freed_memory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace corvel_core::platform
