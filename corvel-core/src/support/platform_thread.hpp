#pragma once

// A thread with a stack large enough for the deepest settings file: game files nest up to 1000 levels and the
// decoder, the merge and the encoder recurse once per level, which a default thread stack (1 MiB on Windows)
// does not hold.

#include <functional>
#include <memory>

namespace corvel_core {

class LargeStackThread {
public:
    // Starts `body` on a new thread of platform::deep_thread_stack_size. Throws std::system_error when no thread can be
    // had. `body` must not throw.
    explicit LargeStackThread(std::function<void()> body);
    // Joins.
    ~LargeStackThread();
    LargeStackThread(const LargeStackThread&) = delete;
    LargeStackThread& operator=(const LargeStackThread&) = delete;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace corvel_core
