/*
 * Routes file operations through one replaceable FileSystem: the free functions ask
 * current_file_system for it on each call and forward to it. Unless a ScopedFileSystem has put
 * another in place, that is SystemFileSystem, which combines C stdio with the system_ functions of
 * the platform. FileSystemWrapper forwards to a target of its own, so a derived class can change
 * single operations. Locking, lock file naming and durable writing build on these functions, while
 * the ownership checks and move_onto_claimed_name go straight to the system.
 */
#include <corvel_core/support/platform_files.hpp>

#include "support/platform_files_system.hpp"

#include <corvel_core/support/lock_waits.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <corvel_core/support/platform.hpp>

#include "support/windows_file_names.hpp"
#endif

namespace corvel_core::platform {

// Reserves `to` by creating it exclusively, then replaces that empty file with `from`. Gives false
// when the name is taken, and an error when the claim or the move fails for another reason.
Result<bool> move_onto_claimed_name(const std::filesystem::path& from, const std::filesystem::path& to)
{
    FileHandle claim = system_create_new(to, 0600);
    if (!claim) {
        // Taken before the existence check, whose own system calls could overwrite the last error.
        const std::string failure = last_file_error_text();
        std::error_code error;
        // The link itself is looked at, not its target, so a dangling symbolic link counts as
        // taken too.
        if (std::filesystem::exists(std::filesystem::symlink_status(to, error)))
            return false;
        return std::unexpected(failure);
    }
    // The claim is closed first because Windows can refuse to replace a file that is still open.
    // The name stays reserved by the empty file.
    claim.reset();
    if (auto moved = system_replace(from, to); !moved) {
        // Removes the empty claim, so a failed move does not leave the name taken. A failure here
        // is dropped in favour of the move's error.
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
        return std::unexpected(std::move(moved.error()));
    }
    return true;
}

FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_), made_file_(other.made_file_)
{
    // The handle is a plain value that moving does not clear. Without the -1, both objects would
    // hold the same lock.
    other.handle_ = -1;
}

namespace {

// One flag per thread, so a refusal on one thread does not show on another. It stays set until
// forget_not_regular_file is called on the same thread.
thread_local bool refused_not_regular = false;

} // namespace

void note_not_regular_file()
{
    refused_not_regular = true;
}

void forget_not_regular_file()
{
    refused_not_regular = false;
}

bool refused_as_not_regular_file()
{
    return refused_not_regular;
}

namespace {

Result<void> system_write(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    // An empty span may carry a null pointer, which fwrite is not bound to accept.
    if (bytes.empty())
        return {};
    // Cleared before the call, so that the text read after a failure does not come from an older
    // error. The other stdio helpers here keep the same order.
    clear_file_errors();
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return std::unexpected(last_file_error_text());
    return {};
}

Result<std::size_t> system_read(std::FILE* file, std::span<std::uint8_t> into)
{
    clear_file_errors();
    const std::size_t count = std::fread(into.data(), 1, into.size(), file);
    // A short count alone is no failure: with 10 bytes left and room for 4096 this returns 10, and
    // the next read returns 0 for the end of the file.
    if (count < into.size() && std::ferror(file))
        return std::unexpected(last_file_error_text());
    return count;
}

Result<void> system_close(FileHandle file)
{
    clear_file_errors();
    // fclose ends the stream even when it fails, so the handle gives it up first and cannot close
    // it twice. The result matters because bytes still buffered are written here.
    if (std::fclose(file.release()) != 0)
        return std::unexpected(last_file_error_text());
    return {};
}

Result<void> system_resize(std::FILE* file, std::uint64_t size)
{
    clear_file_errors();
    // Bytes still in the stdio buffer would otherwise reach the file after the size change and
    // could make it longer again.
    if (std::fflush(file) != 0)
        return std::unexpected(last_file_error_text());
    return system_truncate(file, size);
}

Result<void> system_flush(std::FILE* file)
{
    clear_file_errors();
    // First moves the stdio buffer to the system, then has the system put the file on the disk;
    // the second step alone would miss the buffered bytes.
    if (std::fflush(file) != 0)
        return std::unexpected(last_file_error_text());
    return system_disk_flush(file);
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
    Result<std::optional<FileLock>> lock_within(const std::filesystem::path& lock_file,
                                                std::chrono::milliseconds wait) override
    {
        return system_lock(lock_file, wait);
    }
};

// Null stands for the system's own file system. The pointer is shared by all threads, so a
// replacement affects every one of them.
std::atomic<FileSystem*> current{nullptr};

} // namespace

FileSystem& system_file_system()
{
    static SystemFileSystem instance;
    return instance;
}

FileSystem& current_file_system()
{
    // Loaded once, so the test and the use see the same pointer even if another thread swaps it in
    // between.
    FileSystem* replaced = current.load();
    return replaced ? *replaced : system_file_system();
}

// The replacement must outlive this scope, as only its address is kept. Nested scopes have to end
// in reverse order, since each puts back the pointer it found.
ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current.exchange(&replacement)) {}

ScopedFileSystem::~ScopedFileSystem()
{
    current.store(previous_);
}

FileHandle open_file(const std::filesystem::path& path, const char* mode)
{
    return current_file_system().open(path, mode);
}

Result<FileHandle> open_regular_file(const std::filesystem::path& path)
{
    FileHandle file = open_file(path, "rb");
    if (!file)
        return std::unexpected(last_file_error_text());
    return file;
}

// Refuses folders, pipes, devices and the like before they are opened. Links are followed, so a
// link to a regular file passes, and a dangling one counts as not found. A status that cannot be
// read (none) passes as well, which leaves the error to the later operation.
Result<void> regular_file_or_nothing(const std::filesystem::path& path)
{
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    const bool passes = type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular ||
                        type == std::filesystem::file_type::none;
#ifdef _WIN32
    // A device name such as CON names no file on the disk, whatever the folder.
    const auto name = file_name_text(path);
    if (name && is_windows_device_name(*name))
        return std::unexpected(std::string(not_regular_file_text));
#endif
    if (passes)
        return {};
    return std::unexpected(std::string(not_regular_file_text));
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

// Puts the lock beside the file under a hidden name: dir/prefs.dat gives
// dir/.prefs.dat.corvel-lock.
std::filesystem::path lock_path_of(const std::filesystem::path& file)
{
    // Joined as paths, not as narrow text, which on Windows cannot hold every name.
    std::filesystem::path name(".");
    // += joins without a separator, where /= would make a folder out of the dot.
    name += file.filename();
    name += ".corvel-lock";
    return file.parent_path() / name;
}

std::chrono::milliseconds wait_left(std::chrono::steady_clock::time_point deadline)
{
    // Rounded down, so a wait does not run past the deadline: 1.7 ms left gives 1 ms, and 0.3 ms
    // past it gives -1 ms, raised to 0 below.
    const auto left = std::chrono::floor<std::chrono::milliseconds>(deadline - steady_now());
    return std::max(left, std::chrono::milliseconds(0));
}

// Waits as long as lock_wait_left allows and turns an unobtained lock into an error, unlike
// lock_file_within, which reports it as an empty optional.
Result<FileLock> lock_file(const std::filesystem::path& lock_file)
{
    if (lock_waits_stopped())
        return std::unexpected(std::string(lock_stopped_text));
    auto locked = lock_file_within(lock_file, lock_wait_left());
    if (!locked)
        return std::unexpected(std::move(locked.error()));
    // The flag is read again because the stop may have come during the wait; the error then names
    // the stop instead of another holder.
    if (!*locked)
        return std::unexpected(std::string(lock_waits_stopped() ? lock_stopped_text : lock_held_text));
    // Both checked above, the outer one through the Result's operator*, which the check does not follow.
    return std::move(**locked); // NOLINT(bugprone-unchecked-optional-access)
}

Result<std::optional<FileLock>> lock_file_within(const std::filesystem::path& lock_file, std::chrono::milliseconds wait)
{
    return current_file_system().lock_within(lock_file, wait);
}

Result<bool> owned_by_this_user(const std::filesystem::path& path)
{
    return system_owned_by_this_user(path);
}

bool open_to_other_users(const std::filesystem::path& folder)
{
    return system_open_to_other_users(folder);
}

// An owner that cannot be determined counts as somebody else. The owner is not queried at all when
// the folder is closed to other users.
bool planted_by_another_user(const std::filesystem::path& folder, const std::filesystem::path& entry)
{
    return open_to_other_users(folder) && !owned_by_this_user(entry).value_or(false);
}

// Writes the parts in order, flushes to the disk and closes, stopping at the first failure.
// Success therefore means that all three steps succeeded, the close included.
Result<void> write_durably(FileHandle file, std::initializer_list<std::span<const std::uint8_t>> parts)
{
    for (const auto part : parts)
        if (auto put = write_to_file(file.get(), part); !put)
            return put;
    if (auto flushed = flush_to_disk(file.get()); !flushed)
        return flushed;
    return close_file(std::move(file));
}

// Calls the target directly instead of current_file_system, so a wrapper installed as the current
// file system does not end up calling itself.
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

// Ownership of the stream passes on with the handle, so the caller has nothing left to close, even
// after a failure.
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

// Handed on whole, so a derived class that overrides only replace does not change this move.
Result<bool> FileSystemWrapper::move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return target_.move_unless_taken(from, to);
}

Result<void> FileSystemWrapper::remove(const std::filesystem::path& path)
{
    return target_.remove(path);
}

// The wait is passed on as given; the thread's deadline and the stop flag are applied by lock_file
// before it gets here.
Result<std::optional<FileLock>> FileSystemWrapper::lock_within(const std::filesystem::path& lock_file,
                                                               std::chrono::milliseconds wait)
{
    return target_.lock_within(lock_file, wait);
}

} // namespace corvel_core::platform
