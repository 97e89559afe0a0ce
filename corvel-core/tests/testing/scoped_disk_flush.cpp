#include "scoped_disk_flush.hpp"

#include <corvel_core/support/platform_files.hpp>

#include <fstream>
#include <iterator>
#include <mutex>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace corvel_core::testing {
namespace {

struct FlushRecord {
    std::mutex lock;
    std::size_t passes_left = 0;
    std::size_t failures_left = 0;
    std::vector<std::string> flushed;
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
    std::ifstream in("/proc/self/fd/" + std::to_string(fileno(file)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#endif
}

corvel_core::Result<void> recording_flush(std::FILE* file)
{
    auto& state = record();
    std::lock_guard guard(state.lock);
    state.flushed.push_back(content_of(file));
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

ScopedDiskFlush::ScopedDiskFlush(std::size_t failures, std::size_t passes)
{
    auto& state = record();
    {
        std::lock_guard guard(state.lock);
        state.passes_left = passes;
        state.failures_left = failures;
        state.flushed.clear();
    }
    corvel_core::platform::set_disk_flush(&recording_flush);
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
