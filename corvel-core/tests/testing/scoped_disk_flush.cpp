#include "scoped_disk_flush.hpp"

#include <corvel_core/support/platform_files.hpp>

#include <fstream>
#include <iterator>
#include <mutex>

namespace corvel_core::testing {
namespace {

struct FlushRecord {
    std::mutex lock;
    std::size_t failures_left = 0;
    std::vector<std::string> flushed;
};

FlushRecord& record()
{
    static FlushRecord instance;
    return instance;
}

// Everything the open file holds, read afresh through its descriptor (the file itself is open for writing only).
std::string content_of(std::FILE* file)
{
    std::ifstream in("/proc/self/fd/" + std::to_string(fileno(file)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

corvel_core::Result<void> recording_flush(std::FILE* file)
{
    auto& state = record();
    std::lock_guard guard(state.lock);
    state.flushed.push_back(content_of(file));
    if (state.failures_left == 0)
        return {};
    --state.failures_left;
    return std::unexpected(std::string("Input/output error"));
}

} // namespace

ScopedDiskFlush::ScopedDiskFlush(std::size_t failures)
{
    auto& state = record();
    {
        std::lock_guard guard(state.lock);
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
