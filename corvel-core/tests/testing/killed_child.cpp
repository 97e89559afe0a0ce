#include "killed_child.hpp"

#include <corvel_core/support/platform_files.hpp>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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

ChildEnd run_killed_after(std::chrono::microseconds, const std::function<void()>&)
{
    return ChildEnd::failed;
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

std::size_t killing_write(const void* data, std::size_t size, std::FILE* file)
{
    if (at_kill_point()) {
        if (cut_midway) {
            std::fwrite(data, 1, size / 2, file);
            std::fflush(file);
        }
        die();
    }
    return std::fwrite(data, 1, size, file);
}

corvel_core::Result<void> killing_flush(std::FILE* file)
{
    if (at_kill_point())
        die();
    if (fsync(fileno(file)) != 0)
        return std::unexpected(std::string("fsync failed"));
    return {};
}

corvel_core::Result<void> killing_folder_flush(const std::filesystem::path& folder)
{
    if (at_kill_point())
        die();
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
    return {};
}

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
        corvel_core::platform::set_file_write(&killing_write);
        corvel_core::platform::set_disk_flush(&killing_flush);
        corvel_core::platform::set_folder_flush(&killing_folder_flush);
        work();
        _exit(0);
    }
    return end_of(child);
}

ChildEnd run_killed_after(std::chrono::microseconds delay, const std::function<void()>& work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return ChildEnd::failed;
    if (child == 0) {
        work();
        _exit(0);
    }
    // Polled, so that a child done before the delay is not waited for.
    const auto deadline = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::finished : ChildEnd::failed;
        if (ended < 0 && errno != EINTR)
            return ChildEnd::failed;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    kill(child, SIGKILL);
    return end_of(child);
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
