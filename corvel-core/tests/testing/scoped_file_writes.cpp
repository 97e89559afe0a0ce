/*
 * Replaces the library's file write with one that breaks off halfway for a chosen file, a set
 * number of times. The settings sit in one shared record, so keep one ScopedFileWrites at a time.
 */
#include "scoped_file_writes.hpp"

#include "scoped_disk_flush.hpp"

#include <corvel_core/support/platform_files.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace corvel_core::testing {
namespace {

struct WriteRecord {
    std::mutex lock;
    std::size_t failures_left = 0;
    std::optional<std::filesystem::path> failing_file;
};

WriteRecord& record()
{
    static WriteRecord instance;
    return instance;
}

std::size_t failing_write(const void* data, std::size_t size, std::FILE* file)
{
    auto& state = record();
    {
        const std::lock_guard guard(state.lock);
        if (state.failures_left == 0 || !state.failing_file || !is_file_at(file, *state.failing_file))
            return std::fwrite(data, 1, size, file);
        --state.failures_left;
    }
    // A failing write of 10 bytes stores 5 and returns 5, the short count that signals an error.
    const std::size_t half = std::fwrite(data, 1, size / 2, file);
    // Pushes the half out of the buffer, so the file really holds it during the pause.
    std::fflush(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Set last, because the calls above may change errno.
    errno = EIO;
    return half;
}

} // namespace

ScopedFileWrites::ScopedFileWrites(const std::filesystem::path& failing_file, std::size_t failures)
{
    auto& state = record();
    {
        const std::lock_guard guard(state.lock);
        state.failures_left = failures;
        state.failing_file = failing_file;
    }
    corvel_core::platform::set_file_write(&failing_write);
}

ScopedFileWrites::~ScopedFileWrites()
{
    corvel_core::platform::set_file_write(nullptr);
}

} // namespace corvel_core::testing
