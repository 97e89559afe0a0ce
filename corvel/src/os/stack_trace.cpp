/*
 * Captures the stack of the thread that calls it and joins the frames with newlines, leaving no
 * newline at the end.
 */
#include "os/stack_trace.hpp"

#include <cstdlib>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define CORVEL_HAS_BACKTRACE 1
#endif

namespace corvel::os {

std::string stack_trace()
{
    std::string trace;
#ifdef CORVEL_HAS_BACKTRACE
    void* frames[64];
    // At most 64 frames are kept; a deeper stack loses its outermost callers.
    const int count = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, count);
    if (symbols == nullptr)
        return trace;
    for (int i = 0; i < count; ++i) {
        if (!trace.empty())
            trace += '\n';
        trace += symbols[i];
    }
    // The strings live in the same block as the array, so this one free releases them all.
    std::free(symbols);
#endif
    return trace;
}

} // namespace corvel::os
