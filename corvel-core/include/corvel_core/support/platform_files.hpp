#pragma once

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/result.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Opening files and pushing their content to the disk: the part of the platform layer that touches open files.
// Every function here that opens, reads, writes, flushes, lists, renames, removes or locks goes through the current
// FileSystem (below), so that tests can put one in front of the system's that fails chosen steps. On Windows they
// hand the system a path of 248 characters or more in its extended form (\\?\), so that paths beyond MAX_PATH work
// also where long paths are not switched on.
namespace corvel_core::platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file with an fopen mode ("rb", "r+b", "wb", "wbx", "ab"); on Windows through the path's own UTF-16 text,
// so every name opens, and sharing read, write and delete, so that the game can still replace or rename a file that
// is open here. Only a regular file opens, links followed: a named pipe, a device or a folder is refused before
// anything is read from or written to it, and the open itself never waits (an ordinary open of a pipe waits for its
// other end, for good when none comes). POSIX opens with O_NONBLOCK and checks with fstat; Windows checks the open
// handle's type, the folder's attribute and the device names. Null on failure, with the error kept for
// last_file_error_text: the platform's text, or "not a regular file".
FileHandle open_file(const std::filesystem::path& path, const char* mode);

// open_file for reading ("rb"), the failure as its text.
Result<FileHandle> open_regular_file(const std::filesystem::path& path);

// The check of a file that is opened, replaced or set aside by its name without open_file's own (by Qt, or by a
// rename over it), made before anything touches it: fails with "not a regular file" when a named pipe, a device, a
// folder or a socket stands at `path`, links followed (a rename would replace a pipe silently and fail on a folder,
// an open wait on a pipe for good). Nothing there, or a regular file, passes; so does a path that cannot be looked
// at, whose open then tells why.
Result<void> regular_file_or_nothing(const std::filesystem::path& path);

// Creates the file for writing and opens it, failing when anything already has that name, a link included, which
// is not followed (O_CREAT|O_EXCL|O_NOFOLLOW; CREATE_NEW on Windows). `mode` gives the POSIX permission bits, less
// the umask. Null on failure, with the error kept for last_file_error_text.
FileHandle create_new_file(const std::filesystem::path& path, unsigned mode = 0666);

// Moves the file `from` onto `to` in one step, replacing what `to` held (rename; on Windows MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). Both must be in one folder's file system. Error: the
// platform's text.
Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves the file `from` to `to` in one step unless something already has the name `to`: then nothing moves and
// the result is false. Error: the platform's text.
Result<bool> move_file_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to);

// move_file_unless_taken for a file system that has neither a rename refusing a taken name nor hard links (FAT,
// exFAT, some network shares): `to` is claimed with create_new_file, which fails on any taken name, and `from` is
// then renamed over that claim, so that no file but the claim is ever replaced. A kill in between leaves the claim,
// an empty file. Error: the platform's text.
Result<bool> move_onto_claimed_name(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates a fresh folder inside `parent`, named `prefix` and a random suffix, that only this user can enter or
// change (0700, owned by us, not a link; on Windows a new folder under the user's own temporary folder), and
// returns its path. Error: the platform's text, or "Folder {} is open to other users".
Result<std::filesystem::path> create_private_folder(const std::filesystem::path& parent, std::string_view prefix);

// Which file a path names and how it looked: equal stamps mean one file (device, inode and, where the file system
// keeps it, birth time, since a removed file's inode number is soon given to a new one; on Windows volume serial and
// file index, which holds a sequence number of its own), unchanged in size and last-write time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t born = 0; // birth time in the file system's own steps; 0 where it is not kept
    std::uint64_t size = 0;
    std::int64_t written = 0; // last-write time in the file system's own steps
    bool operator==(const FileStamp&) const = default;
    bool same_file(const FileStamp& other) const
    {
        return device == other.device && file == other.file && born == other.born;
    }
};

// The stamp of the open file. Error: the platform's text.
Result<FileStamp> open_file_stamp(std::FILE* file);

// The stamp of what the path names now, links followed; absent when nothing is there. Error: the platform's text.
Result<std::optional<FileStamp>> file_stamp(const std::filesystem::path& path);

// Writes all of `bytes` to the open file. Error: the platform's text.
Result<void> write_to_file(std::FILE* file, std::span<const std::uint8_t> bytes);

// Reads into `into` from the open file; fewer bytes than asked for only at its end. Error: the platform's text.
Result<std::size_t> read_from_file(std::FILE* file, std::span<std::uint8_t> into);

// Closes the file, failing when what the C library still held could not reach it. Error: the platform's text.
Result<void> close_file(FileHandle file);

// Pushes the folder's entries (files created, removed) to the storage device, so that a file made durable with
// flush_to_disk is also found there after a power loss. Error: the platform's text; on Windows, where a folder
// cannot always be opened for that, a folder that cannot be flushed is not an error.
Result<void> flush_folder(const std::filesystem::path& folder);

// The entries of the folder in listing order; an entry that cannot be read ends the list. Error: the platform's text
// of opening the folder.
Result<std::vector<std::filesystem::directory_entry>> list_folder(const std::filesystem::path& folder);

// Removes the file (or empty folder) at the path, links not followed; nothing there is not an error. Error: the
// platform's text.
Result<void> remove_file(const std::filesystem::path& path);

// Writes `parts` one after another into the freshly opened file, pushes them to the storage device and closes it:
// the file is complete on the disk, or the result is the platform's text of the step that failed.
Result<void> write_durably(FileHandle file, std::initializer_list<std::span<const std::uint8_t>> parts);

// An exclusive lock on a lock file, held until the object goes; the lock file is created when missing (exclusively,
// and neither then nor when it is opened is a link at its name followed) and removed when the lock is let go. Every
// process and every open within one process excludes the others (flock; LockFileEx on Windows), and a process that dies
// lets go of its locks.
class FileLock {
public:
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Held by the system's own locking, through `handle`: a descriptor, or a HANDLE on Windows. `made_file`: taking
    // the lock made the lock file.
    FileLock(std::filesystem::path path, std::intptr_t handle, bool made_file)
        : path_(std::move(path)), handle_(handle), made_file_(made_file)
    {
    }

    // Whether taking the lock made its lock file, none standing at its name by then. One that stood there was left
    // by a holder that ended without removing it; a holder that let go while this lock waited removed its own.
    bool made_file() const { return made_file_; }

private:
    std::filesystem::path path_;
    std::intptr_t handle_; // a descriptor, or a HANDLE on Windows; -1 when moved from
    bool made_file_;
};

// The lock file that guards the writes of `file`: ".<name>.corvel-lock" beside it.
std::filesystem::path lock_path_of(const std::filesystem::path& file);

// How long a write waits for another one that holds the lock of its file: a write takes well under a second, so a
// holder past this has stalled or hangs (or another program holds the lock file open), and the write gives up rather
// than hold up every write queued behind it and the quitting that waits for them.
inline constexpr std::chrono::milliseconds write_lock_wait{10000};

// Why lock_file gave up: the lock was still held after its wait. Its holder may be another program that opened the
// lock file, not only another write.
inline constexpr std::string_view lock_held_text =
    "another write, or a backup, sync or antivirus program, still holds the file's lock";

// Waits at most `wait` for the holder of the lock on `lock_file` to let go and takes it: absent when it still holds
// the lock by then, or when anything else (on Windows another program holding the lock file open) keeps it from
// being taken, so that a holder that hangs holds up no one, and at once when the waits were stopped
// (stop_lock_waits). Error: the platform's text (the folder is missing or
// cannot be written, or a link stands at the lock file's name).
Result<std::optional<FileLock>> lock_file_within(const std::filesystem::path& lock_file,
                                                 std::chrono::milliseconds wait);

// What is left until `deadline` of a wait shared by several waits for locks, so that together they end by then:
// nothing once it has passed.
std::chrono::milliseconds wait_left(std::chrono::steady_clock::time_point deadline);

// lock_file_within for a write, waiting what is left of its operation's wait (lock_wait_left in lock_waits.hpp),
// giving up at once once the waits were stopped. Error: the platform's text, lock_held_text or lock_stopped_text.
Result<FileLock> lock_file(const std::filesystem::path& lock_file);

// Whether what stands at the path (a link itself, not followed) belongs to the user this process runs as, on POSIX
// systems; true on Windows, whose files are not told apart by owner here. Error: the platform's text.
Result<bool> owned_by_this_user(const std::filesystem::path& path);

// Whether other users can add files to the folder, links followed: on POSIX systems, one that anyone may write or that
// is sticky (a shared folder, which is what the sticky bit is for); false on Windows and when it cannot be read.
bool open_to_other_users(const std::filesystem::path& folder);

// Whether `entry` in `folder` may have been put there by another user and is not to be trusted as the player's: the
// folder is open to other users and the entry (a link itself) is not this user's, or its owner cannot be read. Files
// in the player's own folders are the player's, whoever owns them (a copy made with sudo).
bool planted_by_another_user(const std::filesystem::path& folder, const std::filesystem::path& entry);

// Makes a write past the process's file-size limit (ulimit -f) fail with "File too large", reported like every other
// failed write, instead of ending the process without a word (SIGXFSZ ignored). Called once at start-up; nothing on
// Windows, which has no such signal.
void fail_writes_past_the_file_size_limit();

// The platform's text of why this thread's last open_file or create_new_file, or the last fread, fwrite, fflush or
// fclose on a file it opened, failed: errno's text; on Windows the system's own message of the error the C library took
// errno from (a file another process holds open: "The process cannot access the file because it is being used by
// another process.").
std::string last_file_error_text();

// Cuts the open file, or lengthens it with zero bytes, to `size` bytes, after the C library's own buffer reached
// the system. Error: the platform's text.
Result<void> resize_open_file(std::FILE* file, std::uint64_t size);

// Pushes what was written to the open file through the C library's and the system's caches to the storage device
// (fflush, then fsync; FlushFileBuffers on Windows). Error: the platform's text.
Result<void> flush_to_disk(std::FILE* file);

// The file's last-write time to the full precision the file system keeps (on Windows 100 ns, where the C library's
// stat gives whole seconds); links followed. Error: the platform's text.
Result<TimePoint> last_write_time(const std::filesystem::path& path);

// Sets the file's last-write time, to the file system's precision; links followed. Error: the platform's text.
Result<void> set_last_write_time(const std::filesystem::path& path, TimePoint time);

// The operations on files that every write path of the library takes, as one interface: the system's own is the
// current one, and a test replaces it for a while (ScopedFileSystem) with one that forwards to it and fails or watches
// chosen calls. Each call does what the function of the same name above says; an open that fails returns null with
// the error kept for last_file_error_text. Implementations are called from any thread.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual FileHandle open(const std::filesystem::path& path, const char* mode) = 0;
    virtual FileHandle create_new(const std::filesystem::path& path, unsigned mode) = 0;
    virtual Result<std::size_t> read(std::FILE* file, std::span<std::uint8_t> into) = 0;
    virtual Result<void> write(std::FILE* file, std::span<const std::uint8_t> bytes) = 0;
    virtual Result<void> flush(std::FILE* file) = 0;
    virtual Result<void> close(FileHandle file) = 0;
    virtual Result<void> resize(std::FILE* file, std::uint64_t size) = 0;
    virtual Result<FileStamp> open_stamp(std::FILE* file) = 0;
    virtual Result<std::optional<FileStamp>> stamp(const std::filesystem::path& path) = 0;
    virtual Result<void> set_last_write_time(const std::filesystem::path& path, TimePoint time) = 0;
    virtual Result<void> flush_folder(const std::filesystem::path& folder) = 0;
    virtual Result<std::vector<std::filesystem::directory_entry>> list(const std::filesystem::path& folder) = 0;
    virtual Result<void> replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual Result<bool> move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual Result<void> remove(const std::filesystem::path& path) = 0;
    virtual Result<std::optional<FileLock>> lock_within(const std::filesystem::path& lock_file,
                                                        std::chrono::milliseconds wait) = 0;
};

// The operating system's own file system.
FileSystem& system_file_system();

// The file system every function above goes through: the system's, unless a ScopedFileSystem replaced it.
FileSystem& current_file_system();

// Forwards every call to another file system (by default the current one when made), so that a test's file system
// overrides only the calls it changes.
class FileSystemWrapper : public FileSystem {
public:
    explicit FileSystemWrapper(FileSystem& target = current_file_system()) : target_(target) {}

    FileHandle open(const std::filesystem::path& path, const char* mode) override;
    FileHandle create_new(const std::filesystem::path& path, unsigned mode) override;
    Result<std::size_t> read(std::FILE* file, std::span<std::uint8_t> into) override;
    Result<void> write(std::FILE* file, std::span<const std::uint8_t> bytes) override;
    Result<void> flush(std::FILE* file) override;
    Result<void> close(FileHandle file) override;
    Result<void> resize(std::FILE* file, std::uint64_t size) override;
    Result<FileStamp> open_stamp(std::FILE* file) override;
    Result<std::optional<FileStamp>> stamp(const std::filesystem::path& path) override;
    Result<void> set_last_write_time(const std::filesystem::path& path, TimePoint time) override;
    Result<void> flush_folder(const std::filesystem::path& folder) override;
    Result<std::vector<std::filesystem::directory_entry>> list(const std::filesystem::path& folder) override;
    Result<void> replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<bool> move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<void> remove(const std::filesystem::path& path) override;
    Result<std::optional<FileLock>> lock_within(const std::filesystem::path& lock_file,
                                                std::chrono::milliseconds wait) override;

protected:
    FileSystem& target() const { return target_; }

private:
    FileSystem& target_;
};

// Makes `replacement` the current file system for every thread for the life of the object, then puts back the one
// before it. Made and ended while no other thread is using files.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& replacement);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* previous_;
};

} // namespace corvel_core::platform
