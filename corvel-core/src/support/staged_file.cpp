#include "support/staged_file.hpp"

#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <atomic>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace corvel_core {
namespace {

constexpr std::string_view digits = "0123456789abcdef";
constexpr std::size_t suffix_size = 12;
constexpr std::string_view staged_end = ".tmp";

// A name no other writer in this or another process picks at the same moment; a clash is retried all the same.
std::string random_suffix()
{
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uint64_t value = random() ^ counter.fetch_add(1);
    std::string suffix;
    for (std::size_t digit = 0; digit < suffix_size; ++digit, value >>= 4)
        suffix += digits[value & 0xF];
    return suffix;
}

} // namespace

bool is_staged_name(std::string_view name)
{
    constexpr std::size_t tail_size = 1 + suffix_size + staged_end.size();
    if (name.size() < 2 + tail_size || !name.starts_with('.') || !name.ends_with(staged_end))
        return false;
    const std::string_view tail = name.substr(name.size() - tail_size);
    return tail.front() == '.' && tail.substr(1, suffix_size).find_first_not_of(digits) == std::string_view::npos;
}

namespace {

constexpr std::string_view lock_end = ".corvel-lock";

// The staged file whose lock is named `name` (".<staged name>.corvel-lock", as lock_path_of names it), if it is one.
std::optional<std::string_view> staged_name_of_lock(std::string_view name)
{
    if (!name.starts_with('.') || !name.ends_with(lock_end))
        return std::nullopt;
    const std::string_view staged = name.substr(1, name.size() - 1 - lock_end.size());
    if (!is_staged_name(staged))
        return std::nullopt;
    return staged;
}

std::string incomplete(std::uintmax_t written, std::size_t wanted)
{
    return "Incomplete write: " + std::to_string(written) + " of " + std::to_string(wanted) + " bytes";
}

} // namespace

Result<StagedFile> StagedFile::write(const std::filesystem::path& final_path, std::span<const std::uint8_t> bytes)
{
    platform::FileHandle file;
    std::filesystem::path path;
    std::optional<platform::FileLock> lock;
    for (int attempt = 0; !file; ++attempt) {
        path = final_path.parent_path() / ".";
        path += final_path.filename();
        path += "." + random_suffix() + std::string(staged_end);
        auto locked = platform::lock_file(platform::lock_path_of(path));
        if (!locked)
            return std::unexpected(std::move(locked.error()));
        lock.emplace(std::move(*locked));
        file = platform::create_new_file(path);
        if (!file) {
            std::string failure = platform::last_file_error_text();
            lock.reset();
            // Only a name taken meanwhile is worth another try.
            std::error_code error;
            if (attempt == 16 || !std::filesystem::exists(std::filesystem::symlink_status(path, error)))
                return std::unexpected(std::move(failure));
        }
    }
    // Removes the file on every failure below. The loop ends only on an attempt that took the lock and made the file.
    StagedFile staged(path, std::move(*lock)); // NOLINT(bugprone-unchecked-optional-access)
    // The file is closed whatever happens, before it is removed: Windows removes no file that is open.
    if (auto written = platform::write_durably(std::move(file), {bytes}); !written)
        return std::unexpected(std::move(written.error()));
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::unexpected(platform::error_text(error));
    if (size != bytes.size())
        return std::unexpected(incomplete(size, bytes.size()));
    return staged;
}

StagedFile::StagedFile(StagedFile&& other) noexcept : path_(std::move(other.path_)), lock_(std::move(other.lock_))
{
    other.path_.clear();
    other.lock_.reset();
}

StagedFile::~StagedFile()
{
    if (!path_.empty())
        (void)platform::remove_file(path_);
}

Result<void> StagedFile::replace(const std::filesystem::path& target)
{
    if (auto moved = platform::replace_file(path_, target); !moved)
        return moved;
    path_.clear();
    lock_.reset();
    return {};
}

Result<bool> StagedFile::move_unless_taken(const std::filesystem::path& target)
{
    auto moved = platform::move_file_unless_taken(path_, target);
    if (moved && *moved) {
        path_.clear();
        lock_.reset();
    }
    return moved;
}

namespace {

// Removes the lock file of a staged file that is gone (a write killed between taking the lock and making the file,
// or between moving the file and letting go): taken once no write holds it, it goes as the lock is let go. A lock
// whose staged file is still there goes with that file's own sweep. A write under way that let go meanwhile removed
// its lock itself: the one this sweep then made and takes is no leftover of a cut-off write.
void sweep_lone_lock(const std::filesystem::path& lock, std::string_view staged_name, SteadyTime deadline,
                     SweptStagedFiles& swept)
{
    std::error_code error;
    const auto staged = lock.parent_path() / platform::path_from_text(staged_name);
    // Gone already with its staged file, swept before it in this listing.
    if (std::filesystem::symlink_status(staged, error).type() != std::filesystem::file_type::not_found ||
        std::filesystem::symlink_status(lock, error).type() != std::filesystem::file_type::regular)
        return;
    const auto locked = platform::lock_file_within(lock, platform::wait_left(deadline));
    if (!locked)
        return;
    if (!*locked) {
        swept.busy.push_back(platform::path_text(lock));
        return;
    }
    if (!(*locked)->made_file())
        swept.removed.push_back(platform::path_text(lock));
}

} // namespace

SweptStagedFiles sweep_staged_files(const std::filesystem::path& folder, std::chrono::milliseconds lock_wait)
{
    const auto deadline = steady_now() + lock_wait;
    SweptStagedFiles swept;
    for (const auto& entry : platform::list_folder(folder).value_or(std::vector<std::filesystem::directory_entry>())) {
        const auto name = platform::file_name_text(entry.path());
        std::error_code error;
        if (const auto staged = name ? staged_name_of_lock(*name) : std::nullopt) {
            sweep_lone_lock(entry.path(), *staged, deadline, swept);
            continue;
        }
        if (!name || !is_staged_name(*name) || !entry.is_regular_file(error) || entry.is_symlink(error))
            continue;
        // Waits for a write that still holds it, which then has moved or removed it; a write that stalled keeps it.
        const auto lock =
            platform::lock_file_within(platform::lock_path_of(entry.path()), platform::wait_left(deadline));
        if (lock && !*lock)
            swept.busy.push_back(platform::path_text(entry.path()));
        if (!lock || !*lock ||
            std::filesystem::symlink_status(entry.path(), error).type() != std::filesystem::file_type::regular)
            continue;
        if (platform::remove_file(entry.path()))
            swept.removed.push_back(platform::path_text(entry.path()));
    }
    return swept;
}

Result<void> write_file_atomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    // A link (a settings file kept elsewhere by the user) stays a link: its target is the file replaced.
    std::error_code error;
    std::filesystem::path file = path;
    if (std::filesystem::is_symlink(path, error)) {
        file = std::filesystem::weakly_canonical(path, error);
        if (error)
            return std::unexpected(platform::error_text(error));
    }
    // Before anything is staged: a rename would replace a named pipe or a device silently, fail on a folder, and a
    // link to /dev/null would stage in /dev.
    if (auto regular = platform::regular_file_or_nothing(file); !regular)
        return regular;
    auto staged = StagedFile::write(file, bytes);
    if (!staged)
        return std::unexpected(std::move(staged.error()));
    return staged->replace(file);
}

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view text)
{
    return write_file_atomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace corvel_core
