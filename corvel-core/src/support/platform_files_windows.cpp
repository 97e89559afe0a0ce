#include "support/platform_files_system.hpp"
#include "support/windows_file_names.hpp"

#include <corvel_core/support/lock_waits.hpp>
#include <corvel_core/support/platform.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace corvel_core::platform {
namespace {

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

} // namespace

void clear_file_errors()
{
    errno = 0;
    _doserrno = 0;
    forget_not_regular_file();
}

Result<void> system_disk_flush(std::FILE* file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return std::unexpected(system_error_text(GetLastError()));
    return {};
}

Result<void> system_folder_flush(const std::filesystem::path& folder)
{
    // NTFS flushes a folder only through a handle opened for writing, which it may refuse; the file's own flush
    // then has to do.
    const HANDLE handle = CreateFileW(system_path(folder).c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(handle);
        CloseHandle(handle);
    }
    return {};
}

namespace {

// Whether an open of the path failed because it names a folder or a device: a folder does not open without
// FILE_FLAG_BACKUP_SEMANTICS ("Access denied."), and a device name such as CON may open no device at all.
bool names_no_regular_file(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(system_path(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return true;
    const auto name = file_name_text(path);
    return name && is_windows_device_name(*name);
}

} // namespace

FileHandle system_open(const std::filesystem::path& path, const char* mode)
{
    clear_file_errors();
    const auto how = open_mode(mode);
    if (!how) {
        const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
        return FileHandle(_wfopen(system_path(path).c_str(), wide_mode.c_str()));
    }
    // The C library's own open shares neither delete nor rename, which would make the game's save by rename fail
    // while a file is open here. Opening a pipe or a device does not wait; only reading it would.
    const HANDLE handle = CreateFileW(system_path(path).c_str(), how->access, share_all, nullptr, how->disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        _doserrno = GetLastError();
        errno = EACCES;
        if (names_no_regular_file(path))
            note_not_regular_file();
        return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        note_not_regular_file();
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
}

FileHandle system_create_new(const std::filesystem::path& path, unsigned mode)
{
    clear_file_errors();
    (void)mode;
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
}

namespace {

// Moves `from` to `to` with `flags`: ERROR_SUCCESS, or why it failed once no reader is waited for any longer. A file
// that another handle holds open may be refused its move ("Access denied"), even when that handle shares deletion:
// a reader (a scan of this program, the game, a virus scanner) holds one for moments, so the move is asked again for
// that long, within what is left of the operation's wait for locks.
DWORD move_once_readers_let_go(const std::filesystem::path& from, const std::filesystem::path& to, DWORD flags)
{
    constexpr auto readers_moment = std::chrono::seconds(1);
    const auto deadline =
        std::chrono::steady_clock::now() + std::min<std::chrono::milliseconds>(lock_wait_left(), readers_moment);
    for (;;) {
        if (MoveFileExW(system_path(from).c_str(), system_path(to).c_str(), flags))
            return ERROR_SUCCESS;
        const DWORD failure = GetLastError();
        if ((failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) ||
            std::chrono::steady_clock::now() >= deadline || lock_waits_stopped())
            return failure;
        Sleep(1);
    }
}

} // namespace

Result<void> system_replace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (const DWORD failure = move_once_readers_let_go(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        failure != ERROR_SUCCESS)
        return std::unexpected(system_error_text(failure));
    return {};
}

Result<bool> system_move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name.
    const DWORD failure = move_once_readers_let_go(from, to, MOVEFILE_WRITE_THROUGH);
    if (failure == ERROR_SUCCESS)
        return true;
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS)
        return false;
    return std::unexpected(system_error_text(failure));
}

Result<std::filesystem::path> create_private_folder(const std::filesystem::path& parent, std::string_view prefix)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = parent / (std::wstring(prefix.begin(), prefix.end()) + L"-" + std::to_wstring(random()));
        if (CreateDirectoryW(system_path(folder).c_str(), nullptr))
            return folder;
        if (const DWORD failure = GetLastError(); failure != ERROR_ALREADY_EXISTS)
            return std::unexpected(system_error_text(failure));
    }
    return std::unexpected(system_error_text(ERROR_ALREADY_EXISTS));
}

Result<FileStamp> system_open_stamp(std::FILE* file)
{
    return handle_stamp(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}

Result<std::optional<FileStamp>> system_stamp(const std::filesystem::path& path)
{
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
}

Result<std::optional<FileLock>> system_lock(const std::filesystem::path& lock_file, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // A holder removes the lock file before it lets go, so a waiter may end up holding a file no longer there:
    // the lock counts only once the path still names the file locked.
    for (;;) {
        // A link at its name is opened as itself, not followed, so that no file is made or locked elsewhere.
        const HANDLE handle = CreateFileW(
            system_path(lock_file).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, share_all, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const bool made_file = handle != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD failure = GetLastError();
            // A lock file whose holder let go is refused until it is gone, which takes moments; one that another
            // program holds open without sharing it is refused for as long as that program likes. Either is a lock
            // still held once the wait is over; a folder that refuses access for that long cannot be written.
            if (failure != ERROR_SHARING_VIOLATION && failure != ERROR_ACCESS_DENIED)
                return std::unexpected(system_error_text(failure));
            // A folder or a device there is refused at once: waiting would not make it a lock file.
            if (failure == ERROR_ACCESS_DENIED && names_no_regular_file(lock_file))
                return std::unexpected(std::string(not_regular_file_text));
            if (std::chrono::steady_clock::now() >= deadline || lock_waits_stopped()) {
                if (failure == ERROR_SHARING_VIOLATION)
                    return std::optional<FileLock>();
                return std::unexpected(system_error_text(failure));
            }
            Sleep(1);
            continue;
        }
        OVERLAPPED whole{};
        // Asked again every few milliseconds until the deadline.
        while (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
            const DWORD failure = GetLastError();
            const bool held = failure == ERROR_LOCK_VIOLATION || failure == ERROR_IO_PENDING;
            if (!held || std::chrono::steady_clock::now() >= deadline || lock_waits_stopped()) {
                CloseHandle(handle);
                if (held)
                    return std::optional<FileLock>();
                return std::unexpected(system_error_text(failure));
            }
            Sleep(10);
            whole = OVERLAPPED{};
        }
        const auto locked = handle_stamp(handle);
        const auto named = system_stamp(lock_file);
        if (locked && named && *named && locked->same_file(**named))
            return std::optional<FileLock>(FileLock(lock_file, reinterpret_cast<std::intptr_t>(handle), made_file));
        CloseHandle(handle);
        Sleep(1);
    }
}

// Files are not told apart by owner on Windows.
Result<bool> system_owned_by_this_user(const std::filesystem::path&)
{
    return true;
}

bool system_open_to_other_users(const std::filesystem::path&)
{
    return false;
}

FileLock::~FileLock()
{
    if (handle_ == -1)
        return;
    // Opened to be deleted on close: the file goes with the last handle on it.
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Windows has no file size limit signal.
void fail_writes_past_the_file_size_limit() {}

std::string last_file_error_text()
{
    if (refused_as_not_regular_file())
        return std::string(not_regular_file_text);
    if (_doserrno != 0)
        return system_error_text(_doserrno);
    return error_text(std::error_code(errno, std::generic_category()));
}

Result<void> system_truncate(std::FILE* file, std::uint64_t size)
{
    clear_file_errors();
    if (const errno_t failure = _chsize_s(_fileno(file), static_cast<long long>(size)); failure != 0) {
        errno = failure;
        return std::unexpected(last_file_error_text());
    }
    return {};
}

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

Result<std::vector<std::filesystem::directory_entry>> system_list(const std::filesystem::path& folder)
{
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
}

Result<void> system_remove(const std::filesystem::path& path)
{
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
    return {};
}

} // namespace corvel_core::platform
