#include <corvel_core/support/platform_files.hpp>

#include <corvel_core/support/platform.hpp>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <random>

namespace corvel_core::platform {
namespace {

#ifdef _WIN32

std::string system_error_text(unsigned long code)
{
    return error_text(std::error_code(static_cast<int>(code), std::system_category()));
}

// The path as Windows' file calls take it: beyond MAX_PATH (less 12 for a folder's own name) only in the extended
// form, which a system without long paths switched on needs and which is taken as it is written: absolute, with
// backslashes and no "." or "..". Shorter paths keep their own form, and with it the system's usual reading.
std::wstring system_path(const std::filesystem::path& path)
{
    constexpr std::size_t folder_limit = MAX_PATH - 12;
    const std::wstring& native = path.native();
    if (native.size() < folder_limit && path.is_absolute())
        return native;
    if (native.starts_with(L"\\\\?\\") || native.starts_with(L"\\\\.\\"))
        return native;
    std::error_code error;
    const auto full = std::filesystem::absolute(path, error).lexically_normal().make_preferred();
    if (error || full.native().size() < folder_limit)
        return native;
    if (full.native().starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.native().substr(2);
    return L"\\\\?\\" + full.native();
}

// FILETIME counts 100 ns steps since 1601-01-01 UTC.
constexpr std::int64_t file_time_unix_epoch = 116444736000000000LL;
using FileTimeSteps = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

TimePoint from_file_time(const FILETIME& time)
{
    const auto steps = static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(FileTimeSteps(steps - file_time_unix_epoch)));
}

FILETIME to_file_time(TimePoint time)
{
    const auto since_unix = std::chrono::floor<FileTimeSteps>(time.time_since_epoch());
    const auto steps = static_cast<std::uint64_t>(since_unix.count() + file_time_unix_epoch);
    return FILETIME{static_cast<DWORD>(steps & 0xFFFFFFFFu), static_cast<DWORD>(steps >> 32)};
}

struct OpenMode {
    DWORD access;
    DWORD disposition;
    int flags;
    const wchar_t* stream_mode;
};

std::optional<OpenMode> open_mode(std::string_view mode)
{
    if (mode == "rb")
        return OpenMode{GENERIC_READ, OPEN_EXISTING, _O_RDONLY | _O_BINARY, L"rb"};
    if (mode == "r+b")
        return OpenMode{GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, _O_RDWR | _O_BINARY, L"r+b"};
    if (mode == "wb")
        return OpenMode{GENERIC_WRITE, CREATE_ALWAYS, _O_WRONLY | _O_BINARY, L"wb"};
    if (mode == "wbx")
        return OpenMode{GENERIC_WRITE, CREATE_NEW, _O_WRONLY | _O_BINARY, L"wb"};
    if (mode == "ab")
        return OpenMode{GENERIC_WRITE, OPEN_ALWAYS, _O_WRONLY | _O_APPEND | _O_BINARY, L"ab"};
    return std::nullopt;
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Result<FileStamp> handle_stamp(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return std::unexpected(system_error_text(GetLastError()));
    return FileStamp{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, 0,
                     (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                     static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                               info.ftLastWriteTime.dwLowDateTime)};
}

#else

std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// statx of the descriptor (with AT_EMPTY_PATH and an empty path) or of the path, links followed.
Result<std::optional<FileStamp>> statx_stamp(int folder, const char* path, int flags)
{
    struct statx status {};
    errno = 0;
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

#endif

Result<void> system_disk_flush(std::FILE* file)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return std::unexpected(system_error_text(GetLastError()));
#else
    errno = 0;
    if (fsync(fileno(file)) != 0)
        return std::unexpected(last_file_error_text());
#endif
    return {};
}

Result<void> system_folder_flush(const std::filesystem::path& folder)
{
#ifdef _WIN32
    // NTFS flushes a folder only through a handle opened for writing, which it may refuse; the file's own flush
    // then has to do.
    const HANDLE handle = CreateFileW(system_path(folder).c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(handle);
        CloseHandle(handle);
    }
    return {};
#else
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return std::unexpected(last_file_error_text());
    errno = 0;
    const bool flushed = fsync(descriptor) == 0;
    const std::string failure = flushed ? std::string() : last_file_error_text();
    close(descriptor);
    if (!flushed)
        return std::unexpected(failure);
    return {};
#endif
}

FileHandle system_open(const std::filesystem::path& path, const char* mode)
{
    errno = 0;
#ifdef _WIN32
    // Cleared, so that a failure of this file that the C library alone found is not told with an older one's text.
    _doserrno = 0;
    const auto how = open_mode(mode);
    if (!how) {
        const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
        return FileHandle(_wfopen(system_path(path).c_str(), wide_mode.c_str()));
    }
    // The C library's own open shares neither delete nor rename, which would make the game's save by rename fail
    // while a file is open here.
    const HANDLE handle = CreateFileW(system_path(path).c_str(), how->access, share_all, nullptr, how->disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        _doserrno = GetLastError();
        errno = EACCES;
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), how->flags);
    if (descriptor == -1) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _wfdopen(descriptor, how->stream_mode);
    if (file == nullptr)
        _close(descriptor);
    return FileHandle(file);
#else
    return FileHandle(std::fopen(path.c_str(), mode));
#endif
}

FileHandle system_create_new(const std::filesystem::path& path, unsigned mode)
{
    errno = 0;
#ifdef _WIN32
    (void)mode;
    _doserrno = 0;
    // CREATE_NEW fails on any existing name, a link included.
    const HANDLE handle = CreateFileW(system_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        _doserrno = GetLastError();
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(handle);
        return nullptr;
    }
    FileHandle file(_fdopen(descriptor, "wb"));
    if (!file)
        _close(descriptor);
    return file;
#else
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
#endif
}

Result<void> system_replace(const std::filesystem::path& from, const std::filesystem::path& to)
{
#ifdef _WIN32
    if (!MoveFileExW(system_path(from).c_str(), system_path(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::unexpected(system_error_text(GetLastError()));
#else
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return std::unexpected(error_text(std::error_code(errno, std::generic_category())));
#endif
    return {};
}

Result<bool> system_move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name.
    if (MoveFileExW(system_path(from).c_str(), system_path(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD failure = GetLastError();
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS)
        return false;
    return std::unexpected(system_error_text(failure));
#else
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
#endif
}

} // namespace

Result<bool> move_onto_claimed_name(const std::filesystem::path& from, const std::filesystem::path& to)
{
    FileHandle claim = system_create_new(to, 0600);
    if (!claim) {
        const std::string failure = last_file_error_text();
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(to, error)))
            return false;
        return std::unexpected(failure);
    }
    claim.reset();
    if (auto moved = system_replace(from, to); !moved) {
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
        return std::unexpected(std::move(moved.error()));
    }
    return true;
}

Result<std::filesystem::path> create_private_folder(const std::filesystem::path& parent, std::string_view prefix)
{
#ifdef _WIN32
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = parent / (std::wstring(prefix.begin(), prefix.end()) + L"-" + std::to_wstring(random()));
        if (CreateDirectoryW(system_path(folder).c_str(), nullptr))
            return folder;
        if (const DWORD failure = GetLastError(); failure != ERROR_ALREADY_EXISTS)
            return std::unexpected(system_error_text(failure));
    }
    return std::unexpected(system_error_text(ERROR_ALREADY_EXISTS));
#else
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
#endif
}

namespace {

Result<FileStamp> system_open_stamp(std::FILE* file)
{
#ifdef _WIN32
    return handle_stamp(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
#else
    auto stamp = statx_stamp(fileno(file), "", AT_EMPTY_PATH);
    if (!stamp)
        return std::unexpected(std::move(stamp.error()));
    if (!*stamp)
        return std::unexpected(error_text(std::make_error_code(std::errc::no_such_file_or_directory)));
    return **stamp;
#endif
}

Result<std::optional<FileStamp>> system_stamp(const std::filesystem::path& path)
{
#ifdef _WIN32
    const HANDLE handle = CreateFileW(system_path(path).c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND)
            return std::optional<FileStamp>();
        return std::unexpected(system_error_text(failure));
    }
    auto stamp = handle_stamp(handle);
    CloseHandle(handle);
    if (!stamp)
        return std::unexpected(std::move(stamp.error()));
    return std::optional<FileStamp>(*stamp);
#else
    return statx_stamp(AT_FDCWD, path.c_str(), 0);
#endif
}

Result<void> system_write(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return {};
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return std::unexpected(last_file_error_text());
    return {};
}

Result<std::size_t> system_read(std::FILE* file, std::span<std::uint8_t> into)
{
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
    const std::size_t count = std::fread(into.data(), 1, into.size(), file);
    if (count < into.size() && std::ferror(file))
        return std::unexpected(last_file_error_text());
    return count;
}

Result<void> system_close(FileHandle file)
{
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
    if (std::fclose(file.release()) != 0)
        return std::unexpected(last_file_error_text());
    return {};
}

Result<FileLock> system_lock(const std::filesystem::path& lock_file)
{
    // A holder removes the lock file before it lets go, so a waiter may end up holding a file no longer there:
    // the lock counts only once the path still names the file locked.
#ifdef _WIN32
    // A lock file whose holder let go is refused until it is gone, which takes moments; a folder that refuses it
    // for longer is one that cannot be written.
    constexpr int refusals_allowed = 10000;
    int refusals = 0;
#endif
    for (;;) {
#ifdef _WIN32
        // A link at its name is opened as itself, not followed, so that no file is made or locked elsewhere.
        const HANDLE handle = CreateFileW(
            system_path(lock_file).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, share_all, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD failure = GetLastError();
            if ((failure == ERROR_ACCESS_DENIED || failure == ERROR_SHARING_VIOLATION) &&
                ++refusals < refusals_allowed) {
                Sleep(1);
                continue;
            }
            return std::unexpected(system_error_text(failure));
        }
        OVERLAPPED whole{};
        if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
            const DWORD failure = GetLastError();
            CloseHandle(handle);
            return std::unexpected(system_error_text(failure));
        }
        const auto locked = handle_stamp(handle);
        const auto named = system_stamp(lock_file);
        if (locked && named && *named && locked->same_file(**named))
            return FileLock(lock_file, reinterpret_cast<std::intptr_t>(handle));
        CloseHandle(handle);
        Sleep(1);
#else
        // Made exclusively, or else opened, a link at its name followed neither time: a planted link must not make
        // or lock a file elsewhere.
        int descriptor = open(lock_file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0 && errno == EEXIST) {
            descriptor = open(lock_file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            // Removed by its holder in between: made anew.
            if (descriptor < 0 && errno == ENOENT)
                continue;
        }
        if (descriptor < 0)
            return std::unexpected(last_file_error_text());
        int locked = 0;
        while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            const std::string failure = last_file_error_text();
            close(descriptor);
            return std::unexpected(failure);
        }
        struct stat held {};
        struct stat named {};
        if (fstat(descriptor, &held) == 0 && lstat(lock_file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return FileLock(lock_file, descriptor);
        close(descriptor);
#endif
    }
}

} // namespace

FileLock::FileLock(FileLock&& other) noexcept : path_(std::move(other.path_)), handle_(other.handle_)
{
    other.handle_ = -1;
}

FileLock::~FileLock()
{
    if (handle_ == -1)
        return;
#ifdef _WIN32
    // Opened to be deleted on close: the file goes with the last handle on it.
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
    // Removed while still held, so that no one locks it anew before it is gone.
    unlink(path_.c_str());
    close(static_cast<int>(handle_));
#endif
}

void fail_writes_past_the_file_size_limit()
{
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::string last_file_error_text()
{
#ifdef _WIN32
    if (_doserrno != 0)
        return system_error_text(_doserrno);
#endif
    return error_text(std::error_code(errno, std::generic_category()));
}

namespace {

Result<void> system_resize(std::FILE* file, std::uint64_t size)
{
    if (std::fflush(file) != 0)
        return std::unexpected(last_file_error_text());
#ifdef _WIN32
    _doserrno = 0;
    if (const errno_t failure = _chsize_s(_fileno(file), static_cast<long long>(size)); failure != 0) {
        errno = failure;
        return std::unexpected(last_file_error_text());
    }
#else
    errno = 0;
    if (ftruncate(fileno(file), static_cast<off_t>(size)) != 0)
        return std::unexpected(last_file_error_text());
#endif
    return {};
}

Result<void> system_flush(std::FILE* file)
{
    if (std::fflush(file) != 0)
        return std::unexpected(last_file_error_text());
    return system_disk_flush(file);
}

} // namespace

#ifdef _WIN32

Result<TimePoint> last_write_time(const std::filesystem::path& path)
{
    // Opened rather than asked by name, so that a link answers with its target's time.
    const HANDLE file = CreateFileW(system_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::unexpected(system_error_text(GetLastError()));
    FILETIME written{};
    const bool read = GetFileTime(file, nullptr, nullptr, &written);
    const DWORD failure = GetLastError();
    CloseHandle(file);
    if (!read)
        return std::unexpected(system_error_text(failure));
    return from_file_time(written);
}

namespace {

Result<void> system_set_last_write_time(const std::filesystem::path& path, TimePoint time)
{
    const HANDLE file = CreateFileW(system_path(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::unexpected(system_error_text(GetLastError()));
    const FILETIME written = to_file_time(time);
    const bool set = SetFileTime(file, nullptr, nullptr, &written);
    const DWORD failure = GetLastError();
    CloseHandle(file);
    if (!set)
        return std::unexpected(system_error_text(failure));
    return {};
}

} // namespace

#else

Result<TimePoint> last_write_time(const std::filesystem::path& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return std::unexpected(error_text(error));
    return std::chrono::time_point_cast<TimePoint::duration>(std::chrono::file_clock::to_sys(written));
}

namespace {

Result<void> system_set_last_write_time(const std::filesystem::path& path, TimePoint time)
{
    std::error_code error;
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time), error);
    if (error)
        return std::unexpected(error_text(error));
    return {};
}

} // namespace

#endif

namespace {

Result<std::vector<std::filesystem::directory_entry>> system_list(const std::filesystem::path& folder)
{
#ifdef _WIN32
    // Listed by the system itself: the C runtime's folder reading under std::filesystem stops at MAX_PATH, and
    // beyond it lists the working folder instead.
    std::wstring pattern = system_path(folder.empty() ? std::filesystem::path(L".") : folder);
    if (!pattern.ends_with(L'\\') && !pattern.ends_with(L'/'))
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    std::vector<std::filesystem::directory_entry> listed;
    if (search == INVALID_HANDLE_VALUE) {
        // Nothing matched: a drive's root, which has no "." entry, that is empty.
        if (const DWORD failure = GetLastError(); failure != ERROR_FILE_NOT_FOUND)
            return std::unexpected(system_error_text(failure));
        return listed;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::error_code unread;
        listed.emplace_back(folder / name, unread);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return listed;
#else
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::unexpected(error_text(error));
    std::vector<std::filesystem::directory_entry> listed;
    for (const std::filesystem::directory_iterator end; !error && entries != end; entries.increment(error))
        listed.push_back(*entries);
    return listed;
#endif
}

Result<void> system_remove(const std::filesystem::path& path)
{
#ifdef _WIN32
    // By the system's own calls, which take the extended form of a long path; a link goes, not what it names.
    const std::wstring name = system_path(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (const DWORD failure = GetLastError(); failure != ERROR_FILE_NOT_FOUND && failure != ERROR_PATH_NOT_FOUND)
            return std::unexpected(system_error_text(failure));
        return {};
    }
    const bool removed =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(name.c_str()) : DeleteFileW(name.c_str());
    if (!removed)
        return std::unexpected(system_error_text(GetLastError()));
#else
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        return std::unexpected(error_text(error));
#endif
    return {};
}

class SystemFileSystem final : public FileSystem {
public:
    FileHandle open(const std::filesystem::path& path, const char* mode) override { return system_open(path, mode); }
    FileHandle create_new(const std::filesystem::path& path, unsigned mode) override
    {
        return system_create_new(path, mode);
    }
    Result<std::size_t> read(std::FILE* file, std::span<std::uint8_t> into) override { return system_read(file, into); }
    Result<void> write(std::FILE* file, std::span<const std::uint8_t> bytes) override
    {
        return system_write(file, bytes);
    }
    Result<void> flush(std::FILE* file) override { return system_flush(file); }
    Result<void> close(FileHandle file) override { return system_close(std::move(file)); }
    Result<void> resize(std::FILE* file, std::uint64_t size) override { return system_resize(file, size); }
    Result<FileStamp> open_stamp(std::FILE* file) override { return system_open_stamp(file); }
    Result<std::optional<FileStamp>> stamp(const std::filesystem::path& path) override { return system_stamp(path); }
    Result<void> set_last_write_time(const std::filesystem::path& path, TimePoint time) override
    {
        return system_set_last_write_time(path, time);
    }
    Result<void> flush_folder(const std::filesystem::path& folder) override { return system_folder_flush(folder); }
    Result<std::vector<std::filesystem::directory_entry>> list(const std::filesystem::path& folder) override
    {
        return system_list(folder);
    }
    Result<void> replace(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        return system_replace(from, to);
    }
    Result<bool> move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        return system_move_unless_taken(from, to);
    }
    Result<void> remove(const std::filesystem::path& path) override { return system_remove(path); }
    Result<FileLock> lock(const std::filesystem::path& lock_file) override { return system_lock(lock_file); }
};

std::atomic<FileSystem*> current{nullptr};

} // namespace

FileSystem& system_file_system()
{
    static SystemFileSystem instance;
    return instance;
}

FileSystem& current_file_system()
{
    FileSystem* replaced = current.load();
    return replaced ? *replaced : system_file_system();
}

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current.exchange(&replacement)) {}

ScopedFileSystem::~ScopedFileSystem()
{
    current.store(previous_);
}

FileHandle open_file(const std::filesystem::path& path, const char* mode)
{
    return current_file_system().open(path, mode);
}

FileHandle create_new_file(const std::filesystem::path& path, unsigned mode)
{
    return current_file_system().create_new(path, mode);
}

Result<std::size_t> read_from_file(std::FILE* file, std::span<std::uint8_t> into)
{
    return current_file_system().read(file, into);
}

Result<void> write_to_file(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    return current_file_system().write(file, bytes);
}

Result<void> flush_to_disk(std::FILE* file)
{
    return current_file_system().flush(file);
}

Result<void> close_file(FileHandle file)
{
    return current_file_system().close(std::move(file));
}

Result<void> resize_open_file(std::FILE* file, std::uint64_t size)
{
    return current_file_system().resize(file, size);
}

Result<FileStamp> open_file_stamp(std::FILE* file)
{
    return current_file_system().open_stamp(file);
}

Result<std::optional<FileStamp>> file_stamp(const std::filesystem::path& path)
{
    return current_file_system().stamp(path);
}

Result<void> set_last_write_time(const std::filesystem::path& path, TimePoint time)
{
    return current_file_system().set_last_write_time(path, time);
}

Result<void> flush_folder(const std::filesystem::path& folder)
{
    return current_file_system().flush_folder(folder);
}

Result<std::vector<std::filesystem::directory_entry>> list_folder(const std::filesystem::path& folder)
{
    return current_file_system().list(folder);
}

Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return current_file_system().replace(from, to);
}

Result<bool> move_file_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return current_file_system().move_unless_taken(from, to);
}

Result<void> remove_file(const std::filesystem::path& path)
{
    return current_file_system().remove(path);
}

std::filesystem::path lock_path_of(const std::filesystem::path& file)
{
    // Joined as paths, not as narrow text, which on Windows cannot hold every name.
    std::filesystem::path name(".");
    name += file.filename();
    name += ".corvel-lock";
    return file.parent_path() / name;
}

Result<FileLock> lock_file(const std::filesystem::path& lock_file)
{
    return current_file_system().lock(lock_file);
}

Result<void> write_durably(FileHandle file, std::initializer_list<std::span<const std::uint8_t>> parts)
{
    for (const auto part : parts)
        if (auto put = write_to_file(file.get(), part); !put)
            return put;
    if (auto flushed = flush_to_disk(file.get()); !flushed)
        return flushed;
    return close_file(std::move(file));
}

FileHandle FileSystemWrapper::open(const std::filesystem::path& path, const char* mode)
{
    return target_.open(path, mode);
}

FileHandle FileSystemWrapper::create_new(const std::filesystem::path& path, unsigned mode)
{
    return target_.create_new(path, mode);
}

Result<std::size_t> FileSystemWrapper::read(std::FILE* file, std::span<std::uint8_t> into)
{
    return target_.read(file, into);
}

Result<void> FileSystemWrapper::write(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    return target_.write(file, bytes);
}

Result<void> FileSystemWrapper::flush(std::FILE* file)
{
    return target_.flush(file);
}

Result<void> FileSystemWrapper::close(FileHandle file)
{
    return target_.close(std::move(file));
}

Result<void> FileSystemWrapper::resize(std::FILE* file, std::uint64_t size)
{
    return target_.resize(file, size);
}

Result<FileStamp> FileSystemWrapper::open_stamp(std::FILE* file)
{
    return target_.open_stamp(file);
}

Result<std::optional<FileStamp>> FileSystemWrapper::stamp(const std::filesystem::path& path)
{
    return target_.stamp(path);
}

Result<void> FileSystemWrapper::set_last_write_time(const std::filesystem::path& path, TimePoint time)
{
    return target_.set_last_write_time(path, time);
}

Result<void> FileSystemWrapper::flush_folder(const std::filesystem::path& folder)
{
    return target_.flush_folder(folder);
}

Result<std::vector<std::filesystem::directory_entry>> FileSystemWrapper::list(const std::filesystem::path& folder)
{
    return target_.list(folder);
}

Result<void> FileSystemWrapper::replace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return target_.replace(from, to);
}

Result<bool> FileSystemWrapper::move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return target_.move_unless_taken(from, to);
}

Result<void> FileSystemWrapper::remove(const std::filesystem::path& path)
{
    return target_.remove(path);
}

Result<FileLock> FileSystemWrapper::lock(const std::filesystem::path& lock_file)
{
    return target_.lock(lock_file);
}

} // namespace corvel_core::platform
