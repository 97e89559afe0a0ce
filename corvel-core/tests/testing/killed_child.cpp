/*
 * Runs work in forked children to see what a process killed during file output leaves behind. A
 * file system wrapper, installed in the child only, counts each write, flush and folder flush
 * before passing it on. For run_killed_at the child kills itself at the chosen count; for
 * run_killed_during it stops there and signals through shared memory, and the parent releases and
 * kills it. The parent reaps the children and turns their exit status into the result. On Windows
 * the functions only report that this is unavailable.
 */
#include "corvel-core/tests/testing/killed_child.hpp"

#include <corvel_core/support/platform_files.hpp>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>
#endif

namespace corvel_core::testing {

#ifdef _WIN32

bool can_kill_children()
{
    return false;
}

ChildEnd run_killed_at(std::size_t, bool, const std::function<void()>&)
{
    return ChildEnd::failed;
}

AimedKill run_killed_during(std::size_t, const std::function<void()>&)
{
    return {ChildEnd::failed, 0};
}

bool run_side_by_side(std::size_t, const std::function<void(std::size_t)>&)
{
    return false;
}

#else

namespace {

// The child's own count; set before the work starts, read by every thread of it.
std::atomic<std::size_t> steps_left{0};
// Set before the work runs, so threads started by the work see the final value without an atomic.
bool cut_midway = false;

// SIGKILL can't be caught, so no destructor, exit handler or stdio flush runs. The loop keeps this
// function from returning should the signal take a moment to arrive.
[[noreturn]] void die()
{
    kill(getpid(), SIGKILL);
    for (;;)
        pause();
}

// fetch_sub returns the count before the decrement: with kill_at 2 the steps see 2, 1 and 0, and
// the third one dies. The unsigned count then wraps to its maximum, so another thread arriving
// before the process ends doesn't match too.
bool at_kill_point()
{
    return steps_left.fetch_sub(1) == 0;
}

// Every step that pushes bytes to a file counts toward the kill.
class KillingFileSystem final : public corvel_core::platform::FileSystemWrapper {
public:
    corvel_core::Result<void> write(std::FILE* file, std::span<const std::uint8_t> bytes) override
    {
        if (at_kill_point()) {
            // Of 9 bytes the first 4 are written. They may still sit in the stdio buffer, which
            // dies with the process, so the flush hands them to the system before the kill.
            if (cut_midway) {
                (void)target().write(file, bytes.first(bytes.size() / 2));
                std::fflush(file);
            }
            die();
        }
        return target().write(file, bytes);
    }

    corvel_core::Result<void> flush(std::FILE* file) override
    {
        if (at_kill_point())
            die();
        return target().flush(file);
    }

    corvel_core::Result<void> flush_folder(const std::filesystem::path& folder) override
    {
        if (at_kill_point())
            die();
        return target().flush_folder(folder);
    }
};

// What a child of run_killed_during and its parent share: the steps begun, and the hand-over at the aimed one.
struct AimedSteps {
    std::atomic<std::size_t> begun{0};
    std::atomic<bool> reached{false};
    std::atomic<bool> let_go{false};
};

// Counts every step that pushes bytes to a file, and holds the thread that begins the aimed one until it is let go.
class AimingFileSystem final : public corvel_core::platform::FileSystemWrapper {
public:
    AimingFileSystem(AimedSteps& steps, std::size_t aim) : steps_(steps), aim_(aim) {}

    corvel_core::Result<void> write(std::FILE* file, std::span<const std::uint8_t> bytes) override
    {
        begin_step();
        return target().write(file, bytes);
    }

    corvel_core::Result<void> flush(std::FILE* file) override
    {
        begin_step();
        return target().flush(file);
    }

    corvel_core::Result<void> flush_folder(const std::filesystem::path& folder) override
    {
        begin_step();
        return target().flush_folder(folder);
    }

private:
    // The value before the increment is this step's index, so begun already includes the aimed
    // step when reached is set: aiming at 2 makes it 3. Only the thread on that step spins.
    void begin_step()
    {
        if (steps_.begun.fetch_add(1) != aim_)
            return;
        steps_.reached.store(true);
        while (!steps_.let_go.load())
            std::this_thread::yield();
    }

    AimedSteps& steps_;
    std::size_t aim_;
};

// Blocks until the child ends and reaps it, waiting again when a signal interrupts the call.
ChildEnd end_of(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return ChildEnd::failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return ChildEnd::killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::finished : ChildEnd::failed;
}

} // namespace

bool can_kill_children()
{
    return true;
}

ChildEnd run_killed_at(std::size_t kill_at, bool midway, const std::function<void()>& work)
{
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return ChildEnd::failed;
    if (child == 0) {
        steps_left.store(kill_at);
        cut_midway = midway;
        KillingFileSystem killing;
        const corvel_core::platform::ScopedFileSystem scope(killing);
        work();
        // Ends the child here, without destructors, exit handlers or a return into the caller's
        // code, which belongs to the parent.
        _exit(0);
    }
    return end_of(child);
}

AimedKill run_killed_during(std::size_t step, const std::function<void()>& work)
{
    // Ordinary memory is copied by fork; a shared mapping lets both processes see the same
    // atomics. They are constructed before the fork so that both find them ready.
    void* shared = mmap(nullptr, sizeof(AimedSteps), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return {ChildEnd::failed, 0};
    auto* steps = new (shared) AimedSteps;
    // Reads the count before unmapping the memory that holds it; steps can't be used afterwards.
    const auto ended = [&](ChildEnd end) {
        const AimedKill kill{end, steps->begun.load()};
        munmap(shared, sizeof(AimedSteps));
        return kill;
    };
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return ended(ChildEnd::failed);
    if (child == 0) {
        AimingFileSystem aiming(*steps, step);
        const corvel_core::platform::ScopedFileSystem scope(aiming);
        work();
        _exit(0);
    }
    // Polled until the child is at the step or done, however long that takes.
    while (!steps->reached.load()) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        // The child ended without the parent seeing the step reached. It is reaped by now, so its
        // id must no longer be signalled.
        if (done == child)
            return ended(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::finished : ChildEnd::failed);
        if (done < 0 && errno != EINTR)
            return ended(ChildEnd::failed);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    steps->let_go.store(true);
    // A child that has already exited stays a zombie until end_of reaps it, so the id still
    // belongs to it and the result reflects how it really ended.
    kill(child, SIGKILL);
    // The argument is evaluated first, so the count is read after the child's end and includes
    // steps begun since the release.
    return ended(end_of(child));
}

bool run_side_by_side(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (std::size_t i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            work(i);
            _exit(0);
        }
        if (child > 0)
            children.push_back(child);
    }
    // A failed fork leaves the list short, which makes the result false, yet the loop still waits
    // for every child that did start.
    bool all_finished = children.size() == count;
    for (const pid_t child : children) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        all_finished = all_finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return all_finished;
}

#endif

} // namespace corvel_core::testing
