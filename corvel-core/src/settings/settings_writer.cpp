#include <corvel_core/settings/settings_writer.hpp>

#include "settings/write_journal.hpp"
#include "support/staged_file.hpp"

#include <corvel_core/settings/document.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <algorithm>
#include <iterator>
#include <system_error>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;

std::unexpected<WriteFailure> failure(std::string reason, bool restored)
{
    return std::unexpected(WriteFailure{std::move(reason), restored});
}

std::unexpected<WriteFailure> left_to_others(std::string_view reason)
{
    return std::unexpected(WriteFailure{std::string(reason), true, true});
}

// Whether the path still names the open file: the game saves by writing a new file and renaming it over the old.
bool still_named(const fs::path& path, const platform::FileStamp& open)
{
    const auto named = platform::file_stamp(path);
    // Checked in the same expression, through the Result's operator*, which the check does not follow.
    return named && *named && (*named)->same_file(open); // NOLINT(bugprone-unchecked-optional-access)
}

// A put-back whose own flush failed may still have left the old bytes in place.
bool holds(const fs::path& path, std::span<const std::uint8_t> content)
{
    const auto now = read_file_bytes(path);
    return now && std::ranges::equal(*now, content);
}

// The file was there when read (`old_bytes`, the previous content's): it is overwritten through one open handle,
// checked to be the file read, so that what was read, what is journalled and what is written all are one file.
std::expected<void, WriteFailure> overwrite(const fs::path& path, std::span<const std::uint8_t> bytes,
                                            const PreviousContent& previous, std::span<const std::uint8_t> old_bytes,
                                            const BeforeWrite& before_write)
{
    platform::FileHandle file = platform::open_file(path, "r+b");
    if (!file) {
        const std::string reason = platform::last_file_error_text();
        const auto now = platform::file_stamp(path);
        if (now && !*now)
            return left_to_others(write_reasons::removed);
        return failure(reason, true);
    }
    const auto opened = platform::open_file_stamp(file.get());
    if (!opened)
        return failure(opened.error(), true);
    if (*opened != previous.stamp)
        return left_to_others(write_reasons::changed);
    // Under the lock, on the file as it was read: a backup made here stands only for a write that goes ahead.
    if (before_write)
        if (auto done = before_write(); !done)
            return std::unexpected(WriteFailure{std::move(done.error()), true, false, true});
    if (auto journalled = write_journal::write(path, previous, bytes); !journalled)
        return failure(journalled.error(), true);

    auto written = write_journal::overwrite_open_file(file.get(), bytes);
    if (written && !still_named(path, *opened)) {
        // Replaced while it was written: the new bytes went to the file the game let go of, and the journal does not
        // belong to the file that stands there now.
        (void)write_journal::remove(path);
        return left_to_others(write_reasons::changed);
    }
    if (written)
        written = platform::close_file(std::move(file));
    if (written)
        written = write_journal::remove(path);
    if (written)
        return {};

    // The journal stays unless the old bytes are back for sure: the next scan puts them back again.
    if (!file) {
        file = platform::open_file(path, "r+b");
        // Opened again by name: a file the game put there meanwhile is its newest save, not the one written here.
        if (const auto reopened = file ? platform::open_file_stamp(file.get()) : opened;
            reopened && !reopened->same_file(*opened)) {
            (void)write_journal::remove(path);
            return left_to_others(write_reasons::changed);
        }
    }
    const bool put_back = file && write_journal::overwrite_open_file(file.get(), old_bytes).has_value() &&
                          platform::close_file(std::move(file)).has_value();
    if (put_back)
        (void)write_journal::remove(path);
    return failure(std::move(written.error()), put_back || holds(path, old_bytes));
}

// No file was there when read: it is created, and removed again when the write fails.
std::expected<void, WriteFailure> create(const fs::path& path, std::span<const std::uint8_t> bytes,
                                         const PreviousContent& previous)
{
    if (const auto now = platform::file_stamp(path); !now || *now)
        return now ? left_to_others(write_reasons::changed) : failure(now.error(), true);
    if (auto journalled = write_journal::write(path, previous, bytes); !journalled)
        return failure(journalled.error(), true);
    platform::FileHandle file = platform::open_file(path, "wbx");
    if (!file) {
        const std::string reason = platform::last_file_error_text();
        (void)write_journal::remove(path);
        // The name taken since the check above is the game's new file, not a write that failed.
        if (const auto now = platform::file_stamp(path); now && *now)
            return left_to_others(write_reasons::changed);
        return failure(reason, true);
    }
    auto written = write_journal::overwrite_open_file(file.get(), bytes);
    if (written)
        written = platform::close_file(std::move(file));
    if (written)
        written = platform::flush_folder(path.parent_path());
    if (written)
        written = write_journal::remove(path);
    if (written)
        return {};

    file.reset();
    // Only the file this write created goes: it was opened as a new plain file.
    const bool removed = platform::remove_file(path).has_value();
    if (removed)
        (void)write_journal::remove(path);
    std::error_code error;
    return failure(std::move(written.error()), removed || !fs::exists(fs::symlink_status(path, error)));
}

// The writer makes its lock files as plain files only: anything else at a lock's name (a link, a folder) was planted
// there and would refuse every write of the file for good. It is removed itself, never what a link points to.
std::optional<RecoveredWrite> clear_planted_lock(const fs::path& target)
{
    const fs::path lock = write_journal::lock_path(target);
    std::error_code error;
    const fs::file_type type = fs::symlink_status(lock, error).type();
    if (type == fs::file_type::not_found || type == fs::file_type::none || type == fs::file_type::regular)
        return std::nullopt;
    RecoveredWrite found{platform::path_text(target), RecoveredWrite::Outcome::lock_cleared, platform::path_text(lock)};
    if (auto removed = platform::remove_file(lock); !removed) {
        found.outcome = RecoveredWrite::Outcome::lock_kept;
        found.detail = std::move(removed.error());
    }
    return found;
}

} // namespace

Result<PreviousContent> read_previous_content(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
        return PreviousContent();
    auto read = read_file_stamped(path);
    if (!read)
        return std::unexpected(std::move(read.error()));
    return PreviousContent{std::move(read->bytes), read->stamp};
}

std::string WriteFailure::message() const
{
    if (before_write)
        return reason;
    return std::string(settings_errors::write_failed_prefix) + reason;
}

std::expected<void, WriteFailure> write_settings_file(const std::filesystem::path& path,
                                                      std::span<const std::uint8_t> bytes,
                                                      const PreviousContent& previous, const BeforeWrite& before_write)
{
    // Such a file would pass for a journal or a lock file at the next scan; only this writer makes them.
    if (write_journal::target_of(path))
        return failure(std::string(write_reasons::reserved), true);
    // Held from the check that the file is the one read until the journal is gone, so that another Corvel process
    // neither writes between the two nor takes this write's journal for one cut off.
    const auto lock = platform::lock_file(write_journal::lock_path(path));
    if (!lock)
        return failure(lock.error(), true);
    // A write of an earlier run cut off here is undone first; the file is then not the one read, unless that
    // write had not touched it. Its journal, when it cannot be undone now, must stay for a later try.
    for (const RecoveredWrite& recovered : write_journal::recover(path)) {
        if (recovered.outcome == RecoveredWrite::Outcome::failed)
            return failure(recovered.detail, true);
        if (recovered.outcome == RecoveredWrite::Outcome::foreign_kept)
            return failure(std::string(write_reasons::foreign_journal), true);
    }
    return previous.bytes ? overwrite(path, bytes, previous, *previous.bytes, before_write)
                          : create(path, bytes, previous);
}

std::vector<RecoveredWrite> recover_interrupted_writes(const std::filesystem::path& folder,
                                                       std::chrono::milliseconds lock_wait)
{
    const auto deadline = steady_now() + lock_wait;
    std::vector<std::filesystem::path> targets;
    for (const auto& entry : platform::list_folder(folder).value_or(std::vector<std::filesystem::directory_entry>()))
        if (auto target = write_journal::target_of(entry.path()))
            targets.push_back(std::move(*target));
    std::ranges::sort(targets);
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    std::vector<RecoveredWrite> recovered;
    for (const auto& target : targets) {
        if (auto cleared = clear_planted_lock(target))
            recovered.push_back(std::move(*cleared));
        // Waits a while for a write in progress in another process: its journal is not one cut off. A writer that
        // stalled must not hold up the scan: its file waits for the next one. Letting go of the lock removes a lock
        // file that a process killed while writing left behind.
        const auto lock = platform::lock_file_within(write_journal::lock_path(target), platform::wait_left(deadline));
        if (!lock)
            continue;
        if (!*lock) {
            // Told with or without a journal: the scan waited for it, and its holder may be another program (a
            // backup, sync or antivirus tool) that keeps the file from being written. A staged file's lock is told
            // of by the sweep of staged files.
            if (const auto name = platform::file_name_text(target); !name || !is_staged_name(*name))
                recovered.push_back({platform::path_text(target), RecoveredWrite::Outcome::busy, {}});
            continue;
        }
        std::ranges::move(write_journal::recover(target), std::back_inserter(recovered));
    }
    return recovered;
}

} // namespace corvel_core
