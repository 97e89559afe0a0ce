#pragma once

#include <cstdlib>

// A broken invariant ends the run, so libFuzzer records the input as a crash.
inline void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}
