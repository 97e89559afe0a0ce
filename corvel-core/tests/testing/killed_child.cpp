#include "killed_child.hpp"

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

TimedKill run_killed_after(std::chrono::microseconds, const std::function<void()>&)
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
bool cut_midway = false;

[[noreturn]] void die()
{
    kill(getpid(), SIGKILL);
    for (;;)
        pause();
}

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

// Counts, in memory the parent shares, every step that pushes bytes to a file.
class CountingFileSystem final : public corvel_core::platform::FileSystemWrapper {
public:
    explicit CountingFileSystem(std::atomic<std::size_t>& steps) : steps_(steps) {}

    corvel_core::Result<void> write(std::FILE* file, std::span<const std::uint8_t> bytes) override
    {
        steps_.fetch_add(1);
        return target().write(file, bytes);
    }

    corvel_core::Result<void> flush(std::FILE* file) override
    {
        steps_.fetch_add(1);
        return target().flush(file);
    }

    corvel_core::Result<void> flush_folder(const std::filesystem::path& folder) override
    {
        steps_.fetch_add(1);
        return target().flush_folder(folder);
    }

private:
    std::atomic<std::size_t>& steps_;
};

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
        _exit(0);
    }
    return end_of(child);
}

TimedKill run_killed_after(std::chrono::microseconds delay, const std::function<void()>& work)
{
    void* shared =
        mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return {ChildEnd::failed, 0};
    auto* steps = new (shared) std::atomic<std::size_t>(0);
    const auto ended = [&](ChildEnd end) {
        const TimedKill kill{end, steps->load()};
        munmap(shared, sizeof(std::atomic<std::size_t>));
        return kill;
    };
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return ended(ChildEnd::failed);
    if (child == 0) {
        CountingFileSystem counting(*steps);
        const corvel_core::platform::ScopedFileSystem scope(counting);
        work();
        _exit(0);
    }
    // Polled, so that a child done before the delay is not waited for.
    const auto deadline = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return ended(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::finished : ChildEnd::failed);
        if (done < 0 && errno != EINTR)
            return ended(ChildEnd::failed);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    kill(child, SIGKILL);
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
