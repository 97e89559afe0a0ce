#pragma once

// How the process's heap treats memory it gets back: the part of the platform layer that tunes the allocator.
namespace corvel_core::platform {

// Lets the heap keep freed memory for the next allocation instead of handing it back to the system at once. A copy
// to many files builds and frees a tree of about a hundred thousand nodes per target on every worker thread; by
// default each worker's heap is cut back after every target and faulted in again for the next, which costs more than
// the tree itself. Called once at start-up, before other threads run; it keeps at most a few tens of MiB per thread.
// Where the C library has no such setting, nothing changes.
void keep_freed_memory_for_reuse();

// Hands the free memory every thread's heap keeps back to the system: called when a large job (a copy to many
// files) has ended, so the program is no heavier after it than before. Takes a few milliseconds; where the C
// library cannot do it, nothing changes.
void give_back_freed_memory();

} // namespace corvel_core::platform
