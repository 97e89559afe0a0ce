/*
 * Holds an operating-system lock on a file for the lifetime of an object, through LockFileEx on
 * Windows and flock elsewhere. Acquiring opens or creates the file, then blocks until the lock is
 * granted; the open handle then passes to the object, whose destructor closes it.
 */
#include "support/exclusive_lock.hpp"

#include <corvel_core/support/platform.hpp>

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace corvel_core {

#ifdef _WIN32

Result<ExclusiveLock> ExclusiveLock::acquire(const std::filesystem::path& lock_file)
{
    // Sharing every kind of access lets other holders open the file too, so that they wait at the
    // lock instead of failing here.
    const HANDLE file = CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::unexpected(
            platform::error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
    // A zero offset with the largest length covers the whole possible range, so even an empty file
    // can be locked.
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        // Saved first, because CloseHandle may overwrite the last error.
        const DWORD failure = GetLastError();
        CloseHandle(file);
        return std::unexpected(
            platform::error_text(std::error_code(static_cast<int>(failure), std::system_category())));
    }
    return ExclusiveLock(file);
}

ExclusiveLock::~ExclusiveLock()
{
    if (held_)
        CloseHandle(static_cast<HANDLE>(handle_)); // closing releases the lock
}

#else

Result<ExclusiveLock> ExclusiveLock::acquire(const std::filesystem::path& lock_file)
{
    const int file = open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (file == -1)
        return std::unexpected(platform::error_text(std::error_code(errno, std::generic_category())));
    // flock, not fcntl: its lock belongs to the open file, so two threads of one process exclude each other too.
    int locked = 0;
    // A signal can interrupt the wait without granting the lock, so the call is repeated.
    while ((locked = flock(file, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int failure = errno;
        close(file);
        return std::unexpected(platform::error_text(std::error_code(failure, std::generic_category())));
    }
    return ExclusiveLock(file);
}

ExclusiveLock::~ExclusiveLock()
{
    if (held_)
        close(handle_); // closing releases the lock
}

#endif

// The source gives up its claim, so the handle is closed once, by the new owner.
ExclusiveLock::ExclusiveLock(ExclusiveLock&& other) noexcept : handle_(other.handle_), held_(other.held_)
{
    other.held_ = false;
}

} // namespace corvel_core
