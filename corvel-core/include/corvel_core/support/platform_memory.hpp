#pragma once

// How the process's heap treats memory it gets back: the part of the platform layer that tunes the allocator.
namespace corvel_core::platform {

// Sets the heaps up at start-up, before other threads run: one heap per worker of the library's pool and one more
// (glibc's default of eight per core let every thread that ever ran keep a heap of its own), large blocks from the
// heap rather than from mappings of their own, and freed memory handed back to the system at once unless a
// FreedMemoryKept lives. Where the C library has no such settings, nothing changes.
void set_up_heaps();

// While one lives, the heaps keep up to 16 MiB of freed memory each for the next allocation instead of handing it
// back to the system: a run over many files builds and frees a tree of about a hundred thousand nodes per file on
// every worker thread, and a heap cut back after every file is faulted in again for the next, which costs more than
// the tree itself. What is kept stays until give_back_freed_memory.
class FreedMemoryKept {
public:
    FreedMemoryKept();
    ~FreedMemoryKept();
    FreedMemoryKept(const FreedMemoryKept&) = delete;
    FreedMemoryKept& operator=(const FreedMemoryKept&) = delete;
};

// Hands the free memory every heap keeps back to the system, the pool's workers' included: called when a job has
// ended (a copy to many files, an editor's file read or closed), so the program is no heavier after it than before.
// Takes a few milliseconds and waits for the pool's workers to be free; never call it on one of them. Where the C
// library cannot do it, nothing changes.
void give_back_freed_memory();

} // namespace corvel_core::platform
