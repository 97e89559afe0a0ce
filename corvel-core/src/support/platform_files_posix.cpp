#include "support/platform_files_system.hpp"

#include <corvel_core/support/lock_waits.hpp>
#include <corvel_core/support/platform.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel_core::platform {
namespace {

std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// statx of the descriptor (with AT_EMPTY_PATH and an empty path) or of the path, links followed.
Result<std::optional<FileStamp>> statx_stamp(int folder, const char* path, int flags)
{
    struct statx status {};
    clear_file_errors();
    if (statx(folder, path, flags, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::optional<FileStamp>();
        return std::unexpected(last_file_error_text());
    }
    return std::optional<FileStamp>(FileStamp{(std::uint64_t{status.stx_dev_major} << 32) | status.stx_dev_minor,
                                              status.stx_ino,
                                              (status.stx_mask & STATX_BTIME) != 0 ? nanoseconds(status.stx_btime) : 0,
                                              status.stx_size, nanoseconds(status.stx_mtime)});
}

} // namespace

void clear_file_errors()
{
    errno = 0;
    forget_not_regular_file();
}

Result<void> system_disk_flush(std::FILE* file)
{
    clear_file_errors();
    if (fsync(fileno(file)) != 0)
        return std::unexpected(last_file_error_text());
    return {};
}

Result<void> system_folder_flush(const std::filesystem::path& folder)
{
    clear_file_errors();
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return std::unexpected(last_file_error_text());
    clear_file_errors();
    const bool flushed = fsync(descriptor) == 0;
    const std::string failure = flushed ? std::string() : last_file_error_text();
    close(descriptor);
    if (!flushed)
        return std::unexpected(failure);
    return {};
}

namespace {

struct OpenMode {
    int flags;
    const char* stream_mode;
};

std::optional<OpenMode> open_mode(std::string_view mode)
{
    if (mode == "rb")
        return OpenMode{O_RDONLY, "rb"};
    if (mode == "r+b")
        return OpenMode{O_RDWR, "r+b"};
    if (mode == "wb")
        return OpenMode{O_WRONLY | O_CREAT | O_TRUNC, "wb"};
    if (mode == "wbx")
        return OpenMode{O_WRONLY | O_CREAT | O_EXCL, "wb"};
    if (mode == "ab")
        return OpenMode{O_WRONLY | O_CREAT | O_APPEND, "ab"};
    return std::nullopt;
}

} // namespace

FileHandle system_open(const std::filesystem::path& path, const char* mode)
{
    clear_file_errors();
    const auto how = open_mode(mode);
    if (!how)
        return FileHandle(std::fopen(path.c_str(), mode));
    // Opened without waiting: an ordinary open of a named pipe waits for its other end, for good when none comes.
    const int descriptor = open(path.c_str(), how->flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor == -1) {
        // A folder opened for writing, and a pipe or device with no one at its other end.
        if (errno == EISDIR || errno == ENXIO)
            note_not_regular_file();
        return nullptr;
    }
    struct stat status {};
    const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    // Reads and writes of a regular file wait for the disk as usual.
    const int flags = regular ? fcntl(descriptor, F_GETFL) : -1;
    if (!regular || flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int failure = errno;
        close(descriptor);
        errno = failure;
        if (!regular)
            note_not_regular_file();
        return nullptr;
    }
    FileHandle file(fdopen(descriptor, how->stream_mode));
    if (!file) {
        const int failure = errno;
        close(descriptor);
        errno = failure;
    }
    return file;
}

FileHandle system_create_new(const std::filesystem::path& path, unsigned mode)
{
    clear_file_errors();
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (descriptor == -1)
        return nullptr;
    FileHandle file(fdopen(descriptor, "wb"));
    if (!file) {
        const int failure = errno;
        close(descriptor);
        errno = failure;
    }
    return file;
}

Result<void> system_replace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return std::unexpected(error_text(std::error_code(errno, std::generic_category())));
    return {};
}

Result<bool> system_move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
#ifdef __linux__
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // File systems without that flag still give hard links, which fail on a taken name the same way.
    if (errno != EINVAL && errno != ENOSYS)
        return std::unexpected(error_text(std::error_code(errno, std::generic_category())));
#endif
    if (link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
            return std::unexpected(error_text(std::error_code(errno, std::generic_category())));
        return move_onto_claimed_name(from, to);
    }
    unlink(from.c_str());
    return true;
}

Result<std::filesystem::path> create_private_folder(const std::filesystem::path& parent, std::string_view prefix)
{
    std::string pattern = (parent / std::string(prefix)).string() + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return std::unexpected(error_text(std::error_code(errno, std::generic_category())));
    // mkdtemp makes it 0700 and ours; checked all the same, since everything put there is trusted afterwards.
    struct stat made {};
    if (lstat(pattern.c_str(), &made) != 0)
        return std::unexpected(error_text(std::error_code(errno, std::generic_category())));
    if (!S_ISDIR(made.st_mode) || made.st_uid != geteuid() || (made.st_mode & 077) != 0)
        return std::unexpected("Folder " + pattern + " is open to other users");
    return std::filesystem::path(pattern);
}

Result<FileStamp> system_open_stamp(std::FILE* file)
{
    auto stamp = statx_stamp(fileno(file), "", AT_EMPTY_PATH);
    if (!stamp)
        return std::unexpected(std::move(stamp.error()));
    if (!*stamp)
        return std::unexpected(error_text(std::make_error_code(std::errc::no_such_file_or_directory)));
    return **stamp; // NOLINT(bugprone-unchecked-optional-access): checked above, through the Result's operator*
}

Result<std::optional<FileStamp>> system_stamp(const std::filesystem::path& path)
{
    return statx_stamp(AT_FDCWD, path.c_str(), 0);
}

namespace {

// How often a wait for a lock asks again.
constexpr std::chrono::milliseconds lock_poll{10};

// The name of the user who owns what stands at the path (a link itself), when it is not this user.
std::optional<std::string> foreign_owner(const std::filesystem::path& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || status.st_uid == geteuid())
        return std::nullopt;
    passwd entry{};
    passwd* found = nullptr;
    std::string buffer(16384, '\0');
    if (getpwuid_r(status.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return std::string(found->pw_name);
    return "user " + std::to_string(status.st_uid);
}

// Takes the lock on the open lock file, asking again until `deadline`: false when it is still held then. Error: the
// platform's text.
Result<bool> take_lock(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return std::unexpected(last_file_error_text());
        if (std::chrono::steady_clock::now() >= deadline || lock_waits_stopped())
            return false;
        std::this_thread::sleep_for(lock_poll);
    }
}

} // namespace

Result<std::optional<FileLock>> system_lock(const std::filesystem::path& lock_file, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // A holder removes the lock file before it lets go, so a waiter may end up holding a file no longer there:
    // the lock counts only once the path still names the file locked.
    for (;;) {
        // Made exclusively, or else opened, a link at its name followed neither time: a planted link must not make
        // or lock a file elsewhere.
        int descriptor = open(lock_file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        const bool made_file = descriptor >= 0;
        if (descriptor < 0 && errno == EEXIST) {
            // Without waiting for the other end of a named pipe there, refused below.
            descriptor = open(lock_file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            // Removed by its holder in between: made anew.
            if (descriptor < 0 && errno == ENOENT)
                continue;
        }
        if (descriptor < 0) {
            // Another user's lock file (a shared folder lets them plant one) refuses every write of its file: the
            // player is told whose it is and where, so they can act.
            if (errno == EACCES)
                if (const auto owner = foreign_owner(lock_file))
                    return std::unexpected(last_file_error_text() + ": the lock file " + path_text(lock_file) +
                                           " belongs to " + *owner);
            // A folder there.
            if (errno == EISDIR)
                return std::unexpected(std::string(not_regular_file_text));
            return std::unexpected(last_file_error_text());
        }
        // A named pipe or a device there would be locked and then removed as if it were ours.
        if (struct stat opened{}; fstat(descriptor, &opened) == 0 && !S_ISREG(opened.st_mode)) {
            close(descriptor);
            return std::unexpected(std::string(not_regular_file_text));
        }
        const auto locked = take_lock(descriptor, deadline);
        if (!locked || !*locked) {
            close(descriptor);
            if (!locked)
                return std::unexpected(locked.error());
            return std::optional<FileLock>();
        }
        struct stat held {};
        struct stat named {};
        if (fstat(descriptor, &held) == 0 && lstat(lock_file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return std::optional<FileLock>(FileLock(lock_file, descriptor, made_file));
        close(descriptor);
    }
}

bool system_open_to_other_users(const std::filesystem::path& folder)
{
    struct stat status {};
    return stat(folder.c_str(), &status) == 0 && (status.st_mode & (S_IWOTH | S_ISVTX)) != 0;
}

Result<bool> system_owned_by_this_user(const std::filesystem::path& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return std::unexpected(last_file_error_text());
    return status.st_uid == geteuid();
}

FileLock::~FileLock()
{
    if (handle_ == -1)
        return;
    // Removed while still held, so that no one locks it anew before it is gone.
    unlink(path_.c_str());
    close(static_cast<int>(handle_));
}

void fail_writes_past_the_file_size_limit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string last_file_error_text()
{
    if (refused_as_not_regular_file())
        return std::string(not_regular_file_text);
    return error_text(std::error_code(errno, std::generic_category()));
}

Result<void> system_truncate(std::FILE* file, std::uint64_t size)
{
    clear_file_errors();
    if (ftruncate(fileno(file), static_cast<off_t>(size)) != 0)
        return std::unexpected(last_file_error_text());
    return {};
}

Result<TimePoint> last_write_time(const std::filesystem::path& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return std::unexpected(error_text(error));
    return std::chrono::time_point_cast<TimePoint::duration>(std::chrono::file_clock::to_sys(written));
}

Result<void> system_set_last_write_time(const std::filesystem::path& path, TimePoint time)
{
    std::error_code error;
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time), error);
    if (error)
        return std::unexpected(error_text(error));
    return {};
}

Result<std::vector<std::filesystem::directory_entry>> system_list(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::unexpected(error_text(error));
    std::vector<std::filesystem::directory_entry> listed;
    for (const std::filesystem::directory_iterator end; !error && entries != end; entries.increment(error))
        listed.push_back(*entries);
    return listed;
}

Result<void> system_remove(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        return std::unexpected(error_text(error));
    return {};
}

} // namespace corvel_core::platform
