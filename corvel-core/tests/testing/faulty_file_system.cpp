/*
 * Makes chosen file calls fail and forwards the rest. Each override describes its call to meet(),
 * which runs a due action, records the call and returns a fault if one applies; otherwise the call
 * goes on to target(). Calls on an open file carry only a FILE pointer, so open and create_new
 * note the path under that pointer for path_of() to find. One non-recursive mutex guards the
 * lists, counters and settings, and it is released before actions, pauses and forwarded calls,
 * which may re-enter this object or take long.
 */
#include "corvel-core/tests/testing/faulty_file_system.hpp"

#include <corvel_core/support/platform.hpp>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace corvel_core::testing {
namespace {

// Everything the open file holds, read afresh through a second handle on it (the file itself may be open for
// writing only).
std::string content_of(std::FILE* file)
{
#ifdef _WIN32
    const auto writing = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    // The reopened handle has its own position, so reading leaves the writer's place alone.
    // Sharing must include writing, since the first handle may be open for that. If reopening
    // fails, the content is reported as empty.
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
    // Opening the descriptor's entry under /proc gives a separate read position starting at the
    // beginning of the file.
    std::ifstream in("/proc/self/fd/" + std::to_string(fileno(file)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#endif
}

// A part is written with either separator (a test's path.string() gives the system's), so both sides are compared
// in the generic form.
bool holds(const std::filesystem::path& path, std::string_view part)
{
    // An empty path, as path_of() gives for an unknown file, holds nothing, not even an empty
    // part. That is why meet() tests for an empty fault part before asking here.
    return !path.empty() &&
           path.generic_string().find(std::filesystem::path(part).generic_string()) != std::string::npos;
}

} // namespace

Fault disk_full_past(std::uint64_t bytes)
{
    // The limit is a plain field without a chaining setter, so it is set on the finished fault.
    Fault fault = Fault(FileCall::write).failing(Fault::always).with(std::errc::no_space_on_device);
    fault.room = bytes;
    return fault;
}

Fault half_written_writes(const std::filesystem::path& path, std::size_t times)
{
    // No error is named, so the default io_error applies.
    return Fault(FileCall::write, path.generic_string())
        .failing(times)
        .cut_halfway()
        .pausing(std::chrono::milliseconds(100));
}

Fault refused_opening(const std::filesystem::path& path)
{
    return Fault(FileCall::open, path.string()).failing(Fault::always).with(std::errc::permission_denied);
}

Fault refused_saving(const std::filesystem::path& path)
{
    // The staged file's name: ".<name>.<random>.tmp" in the same folder.
    return Fault(FileCall::create_new, (path.parent_path() / ("." + path.filename().string() + ".")).string())
        .failing(Fault::always)
        .with(std::errc::permission_denied);
}

std::string fault_text(std::errc error)
{
    return platform::error_text(std::make_error_code(error));
}

FaultyFileSystem::FaultyFileSystem(std::vector<Fault> faults) : scope_(*this)
{
    for (auto& fault : faults)
        faults_.push_back(Armed{std::move(fault)});
}

// Members are destroyed in reverse order, so scope_ goes first, while the lists and the mutex the
// overrides use still exist.
FaultyFileSystem::~FaultyFileSystem() = default;

void FaultyFileSystem::add(Fault fault)
{
    const std::lock_guard guard(lock_);
    faults_.push_back(Armed{std::move(fault)});
}

// Actions waiting for the same call run one per call, in the order they were added.
void FaultyFileSystem::before(FileCall call, std::string path_part, std::function<void()> action)
{
    const std::lock_guard guard(lock_);
    pending_.push_back(Pending{call, std::move(path_part), std::move(action)});
}

void FaultyFileSystem::record_flushes()
{
    const std::lock_guard guard(lock_);
    recording_ = true;
}

std::vector<std::string> FaultyFileSystem::flushed() const
{
    const std::lock_guard guard(lock_);
    return flushed_;
}

std::size_t FaultyFileSystem::calls(FileCall call, std::string_view path_part) const
{
    const std::lock_guard guard(lock_);
    std::size_t count = 0;
    // A rename is recorded as both paths joined by a newline, so a part of either one matches, and
    // the rename still counts once.
    for (const auto& [seen_call, path] : seen_)
        count += seen_call == call && holds(path, path_part) ? 1 : 0;
    return count;
}

std::optional<Fault> FaultyFileSystem::meet(FileCall call, const std::filesystem::path& path,
                                            const std::filesystem::path& other, std::optional<std::uint64_t> reaching,
                                            std::string_view mode)
{
    std::function<void()> action;
    {
        const std::lock_guard guard(lock_);
        const auto due = std::ranges::find_if(pending_, [&](const Pending& pending) {
            return pending.call == call && (holds(path, pending.path_part) || holds(other, pending.path_part));
        });
        if (due != pending_.end()) {
            // The action is taken out of the list before it runs, so a matching file call made by
            // the action itself does not start it again.
            action = std::move(due->action);
            pending_.erase(due);
        }
    }
    // Outside the lock: the action's own file calls come through here too.
    if (action)
        action();
    // The lock is taken anew after the action, so calls the action made are recorded and counted
    // ahead of this one.
    const std::lock_guard guard(lock_);
    seen_.emplace_back(call,
                       other.empty() ? path.generic_string() : path.generic_string() + "\n" + other.generic_string());
    for (auto& armed : faults_) {
        const Fault& fault = armed.fault;
        // A call that fails any of these tests does not use up the fault's passes. With room for
        // 100 bytes, a write ending exactly at 100 goes through uncounted, and one ending at 101
        // meets the fault.
        if (fault.call != call ||
            (!fault.path_part.empty() && !holds(path, fault.path_part) && !holds(other, fault.path_part)) ||
            (fault.room && reaching && *reaching <= *fault.room) || (!fault.mode.empty() && fault.mode != mode))
            continue;
        const std::size_t index = armed.seen++;
        // With skip 7 and times 2, the matching calls with index 7 and 8 fail. Subtracting skip,
        // rather than adding it to times, avoids an overflow when times is Fault::always. The
        // fault is returned as a copy, usable after the lock is gone, and faults later in the list
        // do not count this call.
        if (index >= fault.skip && index - fault.skip < fault.times)
            return fault;
    }
    return std::nullopt;
}

std::filesystem::path FaultyFileSystem::path_of(std::FILE* file) const
{
    const std::lock_guard guard(lock_);
    const auto found = open_files_.find(file);
    return found == open_files_.end() ? std::filesystem::path() : found->second;
}

void FaultyFileSystem::opened(std::FILE* file, const std::filesystem::path& path)
{
    if (file == nullptr)
        return;
    const std::lock_guard guard(lock_);
    // A file closed without close() leaves its entry; the next file opened at that address takes it over.
    open_files_[file] = path;
}

Result<void> FaultyFileSystem::fail(const Fault& fault)
{
    // The wait happens without the lock, so calls from other threads can proceed meanwhile.
    if (fault.pause.count() > 0)
        std::this_thread::sleep_for(fault.pause);
    return std::unexpected(fault_text(fault.error));
}

platform::FileHandle FaultyFileSystem::failed_open(const Fault& fault)
{
    (void)fail(fault);
    // Told the way a failed open tells it: through errno, for last_file_error_text.
    errno = static_cast<int>(fault.error);
#ifdef _WIN32
    // Clears the separate system error code, so none from an earlier call stands beside the errno
    // just set.
    _doserrno = 0;
#endif
    return nullptr;
}

platform::FileHandle FaultyFileSystem::open(const std::filesystem::path& path, const char* mode)
{
    // A refused open never reaches the target, so even a truncating mode leaves the file as it
    // was.
    if (const auto fault = meet(FileCall::open, path, {}, std::nullopt, mode))
        return failed_open(*fault);
    auto file = target().open(path, mode);
    opened(file.get(), path);
    return file;
}

platform::FileHandle FaultyFileSystem::create_new(const std::filesystem::path& path, unsigned mode)
{
    if (const auto fault = meet(FileCall::create_new, path))
        return failed_open(*fault);
    auto file = target().create_new(path, mode);
    opened(file.get(), path);
    return file;
}

Result<std::size_t> FaultyFileSystem::read(std::FILE* file, std::span<std::uint8_t> into)
{
    if (const auto fault = meet(FileCall::read, path_of(file)))
        return std::unexpected(fail(*fault).error());
    return target().read(file, into);
}

Result<void> FaultyFileSystem::write(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    // An unknown position counts as the start of the file.
    const long at = std::ftell(file);
    const std::uint64_t start = at < 0 ? 0 : static_cast<std::uint64_t>(at);
    if (const auto fault = meet(FileCall::write, path_of(file), {}, start + bytes.size())) {
        if (fault->room) {
            // With room 100, a 20-byte write at 90 passes on its first 10 bytes; one starting at
            // 100 or later passes on none. The fault is met only if the write ends past the room,
            // so the part is always shorter than the whole.
            if (start < *fault->room)
                (void)target().write(file, bytes.first(static_cast<std::size_t>(*fault->room - start)));
            std::fflush(file);
        }
        else if (fault->half_written) {
            (void)target().write(file, bytes.first(bytes.size() / 2));
            // Flushing moves the partial bytes out of the stream's buffer, so another reader of
            // the file sees them. Half of an odd size rounds down: 5 bytes give 2.
            std::fflush(file);
        }
        return fail(*fault);
    }
    return target().write(file, bytes);
}

Result<void> FaultyFileSystem::flush(std::FILE* file)
{
    // Looked up before the lock below, because path_of() takes the same mutex.
    const std::filesystem::path path = path_of(file);
    {
        const std::lock_guard guard(lock_);
        if (recording_) {
            // Bytes still in the stream's buffer would be missing from a read through a second
            // handle. The content is kept even when a fault then makes this flush fail.
            std::fflush(file);
            flushed_.push_back(content_of(file));
        }
    }
    if (const auto fault = meet(FileCall::flush, path))
        return fail(*fault);
    return target().flush(file);
}

Result<void> FaultyFileSystem::close(platform::FileHandle file)
{
    if (const auto fault = meet(FileCall::close, path_of(file.get())))
        return fail(*fault);
    return target().close(std::move(file));
}

Result<void> FaultyFileSystem::resize(std::FILE* file, std::uint64_t size)
{
    if (const auto fault = meet(FileCall::resize, path_of(file)))
        return fail(*fault);
    return target().resize(file, size);
}

Result<void> FaultyFileSystem::set_last_write_time(const std::filesystem::path& path, TimePoint time)
{
    if (const auto fault = meet(FileCall::set_time, path))
        return fail(*fault);
    return target().set_last_write_time(path, time);
}

Result<void> FaultyFileSystem::flush_folder(const std::filesystem::path& folder)
{
    if (const auto fault = meet(FileCall::flush_folder, folder))
        return fail(*fault);
    return target().flush_folder(folder);
}

Result<std::vector<std::filesystem::directory_entry>> FaultyFileSystem::list(const std::filesystem::path& folder)
{
    if (const auto fault = meet(FileCall::list, folder))
        return std::unexpected(fail(*fault).error());
    return target().list(folder);
}

Result<void> FaultyFileSystem::replace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Both paths are given, so a fault or action naming either the source or the destination
    // applies.
    if (const auto fault = meet(FileCall::replace, from, to))
        return fail(*fault);
    return target().replace(from, to);
}

Result<bool> FaultyFileSystem::move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (const auto fault = meet(FileCall::move, from, to))
        return std::unexpected(fail(*fault).error());
    return target().move_unless_taken(from, to);
}

Result<void> FaultyFileSystem::remove(const std::filesystem::path& path)
{
    if (const auto fault = meet(FileCall::remove, path))
        return fail(*fault);
    return target().remove(path);
}

Result<std::optional<platform::FileLock>> FaultyFileSystem::lock_within(const std::filesystem::path& lock_file,
                                                                        std::chrono::milliseconds wait)
{
    if (const auto fault = meet(FileCall::lock, lock_file))
        return std::unexpected(fail(*fault).error());
    std::optional<std::chrono::milliseconds> cap;
    {
        const std::lock_guard guard(lock_);
        cap = lock_wait_cap_;
    }
    // The cap only shortens a wait: 5000 ms with a cap of 0 becomes 0, while 50 ms with a cap of
    // 200 stays 50. It was copied out so that the mutex is free during the wait.
    return target().lock_within(lock_file, cap ? std::min(wait, *cap) : wait);
}

void FaultyFileSystem::cap_lock_waits(std::chrono::milliseconds cap)
{
    const std::lock_guard guard(lock_);
    lock_wait_cap_ = cap;
}

} // namespace corvel_core::testing
