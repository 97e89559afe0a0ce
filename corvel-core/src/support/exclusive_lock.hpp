#pragma once

#include <corvel_core/support/result.hpp>

#include <filesystem>

namespace corvel_core {

// An exclusive lock on a lock file, held by this object until it is destroyed; other processes and threads taking
// the same lock wait meanwhile. The lock file is created when missing and left in place afterwards (removing it
// would let a waiting process lock a file that no longer has the name).
class ExclusiveLock {
public:
    // Waits for the lock. Error: the platform's text when the lock file cannot be opened or locked.
    static Result<ExclusiveLock> acquire(const std::filesystem::path& lock_file);

    ExclusiveLock(ExclusiveLock&& other) noexcept;
    ExclusiveLock& operator=(ExclusiveLock&&) = delete;
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    ~ExclusiveLock();

private:
#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif
    explicit ExclusiveLock(Handle handle) : handle_(handle) {}

    Handle handle_;
    bool held_ = true;
};

} // namespace corvel_core
