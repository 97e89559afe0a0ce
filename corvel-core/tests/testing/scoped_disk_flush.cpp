/*
 * Replaces the library's disk flush with a function that reads back what the file holds, then lets
 * the call pass or fail by counters. The counters, the chosen file and the recorded contents live
 * in one process-wide record behind a mutex. Keep one ScopedDiskFlush at a time: a second would
 * reset the record, and the end of either removes the hook.
 */
#include "scoped_disk_flush.hpp"

#include <corvel_core/support/platform_files.hpp>

#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <chrono>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace corvel_core::testing {
namespace {

struct FlushRecord {
    std::mutex lock;
    std::size_t passes_left = 0;
    std::size_t failures_left = 0;
    std::vector<std::string> flushed;
    std::optional<std::filesystem::path> failing_file; // only its flushes count
};

FlushRecord& record()
{
    static FlushRecord instance;
    return instance;
}

// Everything the open file holds, read afresh through a second handle on it (the file itself is open for writing
// only).
std::string content_of(std::FILE* file)
{
#ifdef _WIN32
    const auto writing = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    // The new handle has its own position, so reading starts at the beginning and does not move
    // the writer's. Write sharing is needed because the file is already open for writing.
    const HANDLE reading = ReOpenFile(writing, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    std::string content;
    if (reading == INVALID_HANDLE_VALUE)
        return content;
    char chunk[4096];
    for (DWORD count = 0; ReadFile(reading, chunk, sizeof chunk, &count, nullptr) && count > 0;)
        content.append(chunk, count);
    CloseHandle(reading);
    return content;
#else
    // Opening this link gives a separate file position at the start. Bytes still in the FILE's own
    // buffer do not show.
    std::ifstream in("/proc/self/fd/" + std::to_string(fileno(file)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#endif
}

corvel_core::Result<void> recording_flush(std::FILE* file)
{
    auto& state = record();
    std::unique_lock guard(state.lock);
    // Recorded before the outcome is chosen, so failed flushes are listed too.
    state.flushed.push_back(content_of(file));
    if (state.failing_file) {
        // Flushes of other files pass without using up a failure, and passes_left plays no part
        // here.
        if (state.failures_left == 0 || !is_file_at(file, *state.failing_file))
            return {};
        --state.failures_left;
        // Released before the pause, or flushes on other threads would wait for it.
        guard.unlock();
        // Slow to fail, so that where files are written side by side the later ones are written meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return std::unexpected(std::string("Input/output error"));
    }
    // With 2 passes and 1 failure, calls one and two succeed, the third fails and later ones
    // succeed.
    if (state.passes_left > 0) {
        --state.passes_left;
        return {};
    }
    if (state.failures_left == 0)
        return {};
    --state.failures_left;
    return std::unexpected(std::string("Input/output error"));
}

} // namespace

bool is_file_at(std::FILE* file, const std::filesystem::path& path)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION open{};
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), &open))
        return false;
    // Zero access asks for attributes only, and full sharing avoids a clash with the handle
    // already open.
    const HANDLE named = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION other{};
    const bool read = GetFileInformationByHandle(named, &other);
    CloseHandle(named);
    // A file index is unique only within its volume, so both must match.
    return read && open.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           open.nFileIndexHigh == other.nFileIndexHigh && open.nFileIndexLow == other.nFileIndexLow;
#else
    struct stat open {};
    struct stat other {};
    return fstat(fileno(file), &open) == 0 && stat(path.c_str(), &other) == 0 && open.st_dev == other.st_dev &&
           open.st_ino == other.st_ino;
#endif
}

ScopedDiskFlush::ScopedDiskFlush(std::size_t failures, std::size_t passes)
{
    auto& state = record();
    {
        std::lock_guard guard(state.lock);
        state.passes_left = passes;
        state.failures_left = failures;
        state.flushed.clear();
        state.failing_file.reset();
    }
    // Installed once the record is ready, so the first flush cannot meet counters left by an
    // earlier object.
    corvel_core::platform::set_disk_flush(&recording_flush);
}

ScopedDiskFlush::ScopedDiskFlush(const std::filesystem::path& failing_file, std::size_t failures)
    : ScopedDiskFlush(failures)
{
    auto& state = record();
    std::lock_guard guard(state.lock);
    // The hook is already active by now, so construct this before other threads start to flush.
    state.failing_file = failing_file;
}

ScopedDiskFlush::~ScopedDiskFlush()
{
    corvel_core::platform::set_disk_flush(nullptr);
}

std::vector<std::string> ScopedDiskFlush::flushed() const
{
    auto& state = record();
    std::lock_guard guard(state.lock);
    return state.flushed;
}

} // namespace corvel_core::testing
