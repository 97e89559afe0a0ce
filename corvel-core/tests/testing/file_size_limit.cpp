#include "file_size_limit.hpp"

#include <csignal>

namespace corvel_core::testing {

#ifdef _WIN32

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;

bool FileSizeLimit::available()
{
    return false;
}

#else

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    // Without this the kernel ends the process (SIGXFSZ) instead of failing the write.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit capped = saved_;
    capped.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &capped);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
}

bool FileSizeLimit::available()
{
    return true;
}

#endif

} // namespace corvel_core::testing
