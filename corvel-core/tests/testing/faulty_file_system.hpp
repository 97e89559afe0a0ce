#pragma once

#include <corvel_core/support/platform_files.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvel_core::testing {

// The calls of the library's file system, as a fault names them.
enum class FileCall {
    open,
    create_new,
    read,
    write,
    flush,
    close,
    resize,
    set_time,
    flush_folder,
    list,
    replace,
    move,
    remove,
    lock,
};

// One kind of failure: the calls of `call` on a path holding `path_part` (every path when empty; for a call on an
// open file, the path it was opened by; for a rename, either path) pass `skip` times, then fail `times` times with
// the platform's text of `error`, then pass again. Made as Fault(FileCall::flush).after(7).failing(2).
struct Fault {
    static constexpr std::size_t always = std::numeric_limits<std::size_t>::max();

    explicit Fault(FileCall call, std::string path_part = {}) : call(call), path_part(std::move(path_part)) {}

    Fault& after(std::size_t passes)
    {
        skip = passes;
        return *this;
    }
    Fault& failing(std::size_t count)
    {
        times = count;
        return *this;
    }
    Fault& with(std::errc code)
    {
        error = code;
        return *this;
    }
    Fault& cut_halfway()
    {
        half_written = true;
        return *this;
    }
    Fault& opened_as(std::string open_mode)
    {
        mode = std::move(open_mode);
        return *this;
    }
    Fault& pausing(std::chrono::milliseconds wait)
    {
        pause = wait;
        return *this;
    }

    FileCall call;
    std::string path_part;
    std::size_t skip = 0;
    std::size_t times = 1;
    std::errc error = std::errc::io_error;
    // A failing write first hands half of its bytes to the file, as a disk that fills up midway does.
    bool half_written = false;
    // Set: only writes that would make the file longer than this many bytes meet the fault, after the bytes up to
    // there reached the file; as a disk with that much room left for each file.
    std::optional<std::uint64_t> room;
    // Set: only opens with this fopen mode ("r+b", ...) meet the fault.
    std::string mode;
    // Waited before failing, so that where files are written side by side the others go on meanwhile.
    std::chrono::milliseconds pause{0};
};

// A disk with room for `bytes` bytes in each file: a write past them fails with "No space left on device".
Fault disk_full_past(std::uint64_t bytes);

// The first `times` writes to the file at `path` fail with "Input/output error", each after half of its bytes reached
// the file and a pause. A write that fails like that, and then its put-back too, is a write that cannot be undone.
Fault half_written_writes(const std::filesystem::path& path, std::size_t times);

// Every open of the file at `path` fails with "Permission denied", on every system and for root too, while the file
// stays a plain file that a scan lists: a settings file Corvel can neither read nor write.
Fault refused_opening(const std::filesystem::path& path);
// Every save of Corvel's own file at `path` (settings.json, aliases.json, a share file) fails with "Permission denied",
// on every system and for root too: the file it is staged in beside `path` cannot be made. A folder at the name, which
// failed such a save before, is now set aside or refused as no regular file.
Fault refused_saving(const std::filesystem::path& path);
// The platform's text of an error a fault gives: "Input/output error", "No space left on device", ...
std::string fault_text(std::errc error);

// Stands in for the library's file system for the life of the object, forwarding every call to the one before it
// but failing those its faults name, the same on every system. Counts the calls it sees and, when asked, records
// what each flushed file held at its flush.
class FaultyFileSystem final : public platform::FileSystemWrapper {
public:
    explicit FaultyFileSystem(std::vector<Fault> faults = {});
    ~FaultyFileSystem() override;
    FaultyFileSystem(const FaultyFileSystem&) = delete;
    FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

    void add(Fault fault);

    // Runs `action` once, right before the first call of `call` on a path holding `path_part`: what another program
    // does at that moment, such as the game saving the file.
    void before(FileCall call, std::string path_part, std::function<void()> action);

    // From now on, a wait for a lock lasts at most `cap` (none at all for zero): a lock held elsewhere is then found
    // held at once, however long the caller would wait.
    void cap_lock_waits(std::chrono::milliseconds cap);

    // From now on, keeps the content of each file at each flush.
    void record_flushes();
    // Those contents, in call order.
    std::vector<std::string> flushed() const;
    // How many calls of `call` on a path holding `path_part` were made so far, failed ones included.
    std::size_t calls(FileCall call, std::string_view path_part = {}) const;

    platform::FileHandle open(const std::filesystem::path& path, const char* mode) override;
    platform::FileHandle create_new(const std::filesystem::path& path, unsigned mode) override;
    Result<std::size_t> read(std::FILE* file, std::span<std::uint8_t> into) override;
    Result<void> write(std::FILE* file, std::span<const std::uint8_t> bytes) override;
    Result<void> flush(std::FILE* file) override;
    Result<void> close(platform::FileHandle file) override;
    Result<void> resize(std::FILE* file, std::uint64_t size) override;
    Result<void> set_last_write_time(const std::filesystem::path& path, TimePoint time) override;
    Result<void> flush_folder(const std::filesystem::path& folder) override;
    Result<std::vector<std::filesystem::directory_entry>> list(const std::filesystem::path& folder) override;
    Result<void> replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<bool> move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<void> remove(const std::filesystem::path& path) override;
    Result<std::optional<platform::FileLock>> lock_within(const std::filesystem::path& lock_file,
                                                          std::chrono::milliseconds wait) override;

private:
    struct Pending {
        FileCall call;
        std::string path_part;
        std::function<void()> action;
    };
    struct Armed {
        Fault fault;
        std::size_t seen = 0;
    };

    // The fault this call meets, if it is to fail; counts the call.
    std::optional<Fault> meet(FileCall call, const std::filesystem::path& path, const std::filesystem::path& other = {},
                              std::optional<std::uint64_t> reaching = std::nullopt, std::string_view mode = {});
    std::filesystem::path path_of(std::FILE* file) const;
    void opened(std::FILE* file, const std::filesystem::path& path);
    Result<void> fail(const Fault& fault);
    // A failed open or exclusive create: the fault applied and told through errno, as the C library tells it.
    platform::FileHandle failed_open(const Fault& fault);

    mutable std::mutex lock_;
    std::vector<Armed> faults_;
    std::vector<Pending> pending_;
    std::vector<std::pair<FileCall, std::string>> seen_;
    std::map<std::FILE*, std::filesystem::path> open_files_;
    std::optional<std::chrono::milliseconds> lock_wait_cap_;
    bool recording_ = false;
    std::vector<std::string> flushed_;
    platform::ScopedFileSystem scope_; // last: this object is whole before it becomes current
};

} // namespace corvel_core::testing
