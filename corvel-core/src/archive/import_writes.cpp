#include "archive/import_writes.hpp"

#include "archive/archive_entry.hpp"
#include "settings/write_journal.hpp"
#include "support/ordered_pool.hpp"
#include "support/staged_file.hpp"

#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/lock_waits.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;

// The folders whose entries must reach the disk before the import may say a new file is there: the folder of every
// new file, and the parent of every folder the import made on the way.
class FolderFlushes {
public:
    // Makes the folder with any missing parents and notes the ones it made; from any thread. Error: the platform's
    // text.
    Result<void> make(const fs::path& folder)
    {
        std::vector<fs::path> missing;
        std::error_code error;
        for (fs::path step = folder; step.has_relative_path(); step = step.parent_path()) {
            if (fs::symlink_status(step, error).type() != fs::file_type::not_found)
                break;
            missing.push_back(step);
        }
        fs::create_directories(folder, error);
        if (error)
            return std::unexpected(platform::error_text(error));
        const std::lock_guard lock(mutex_);
        made_.insert(missing.begin(), missing.end());
        return {};
    }

    // A new file took its name in `folder`.
    void named_in(const fs::path& folder)
    {
        const std::lock_guard lock(mutex_);
        named_in_.insert(folder);
    }

    // Once no thread makes folders any more: takes away the folders made that stayed empty when `stopped` (they were
    // made for files that never took effect), then flushes every folder that needs it. The folders that could not be
    // flushed, each with the platform's text.
    std::vector<std::pair<fs::path, std::string>> settle(bool stopped)
    {
        std::set<fs::path> flush = named_in_;
        // Backwards, so that a folder comes before the folders it lies in.
        for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
            std::error_code error;
            if (stopped && fs::is_empty(*made, error) && !error && fs::remove(*made, error))
                continue;
            flush.insert(made->parent_path());
        }
        const std::vector<fs::path> folders(flush.begin(), flush.end());
        std::vector<std::pair<fs::path, std::string>> failed;
        prepare_in_parallel_commit_in_order<Result<void>>(
            folders.size(), pool_size_for(folders.size()),
            [&](std::size_t index) { return platform::flush_folder(folders[index]); },
            [&](std::size_t index, Result<void> flushed) {
                if (!flushed)
                    failed.emplace_back(folders[index], std::move(flushed.error()));
                return true;
            });
        return failed;
    }

private:
    std::mutex mutex_;
    std::set<fs::path> made_;
    std::set<fs::path> named_in_;
};

std::string write_error(const std::string& relative_path, std::string_view reason)
{
    return "Failed to write " + relative_path + ": " + std::string(reason);
}

// "backups/pre_import_<name>_<seconds>" in the destination's folder; absent when the destination has no folder or
// its name is not text.
std::optional<fs::path> pre_import_copy_path(const fs::path& destination, std::uint64_t start_seconds)
{
    const auto name = platform::file_name_text(destination);
    if (!name || !destination.has_parent_path())
        return std::nullopt;
    return destination.parent_path() / "backups" /
           platform::path_from_text("pre_import_" + *name + "_" + std::to_string(start_seconds));
}

// Gives the staged pre-import copy the first free one of `first_name`, "<first_name>-2", "<first_name>-3", ..., and
// pushes its folder to the disk: an earlier import of the same file within the same second keeps its copy, which holds
// the bytes from before both. Error: the platform's text.
Result<void> place_pre_import_copy(StagedFile& copy, const fs::path& first_name)
{
    for (std::uint64_t number = 1;; ++number) {
        fs::path name = first_name;
        if (number > 1)
            name += "-" + std::to_string(number);
        auto moved = copy.move_unless_taken(name);
        if (!moved)
            return std::unexpected(std::move(moved.error()));
        if (*moved)
            return platform::flush_folder(name.parent_path());
    }
}

// What a worker readied for one planned write; the calling thread makes it take effect, in plan order.
struct ReadiedWrite {
    std::optional<std::string> failure; // ends the import
    std::optional<StagedFile> file;     // a new file: its bytes, flushed under a temporary name
    std::optional<StagedFile> copy;     // a conflict's pre-import copy, flushed under a temporary name
    bool copy_failed = false;           // a conflict whose pre-import copy could not be made: left as it is
    std::string bytes;                  // a write through the guarded writer: what to write
    PreviousContent previous;           // what the file held (nothing, for a new file)
};

// The archive and the one lock its library needs: it reads an archive from one thread at a time.
struct SharedArchive {
    const OpenArchive& archive;
    std::mutex mutex;

    Result<std::string> read(const PlannedWrite& write)
    {
        const std::lock_guard lock(mutex);
        const std::string& relative_path = write.element->relative_path;
        ZipFile entry = open_entry(archive.handle(), write.entry_index);
        if (!entry)
            return std::unexpected(entry_read_error(relative_path, zip_strerror(archive.handle())));
        auto bytes = read_entry(entry.get(), MAX_ARCHIVE_ENTRY_BYTES);
        if (!bytes)
            return std::unexpected(entry_read_error(relative_path, bytes.error()));
        return bytes;
    }
};

// Everything of one write that can be done before the writes before it have taken effect: reading the entry, and
// flushing a new file's bytes or a conflict's pre-import copy under a temporary name (gone again unless it takes
// effect).
std::unique_ptr<ReadiedWrite> ready(SharedArchive& archive, const PlannedWrite& write, std::uint64_t start_seconds,
                                    FolderFlushes& folders)
{
    auto readied = std::make_unique<ReadiedWrite>();
    const std::string& relative_path = write.element->relative_path;
    const auto fail = [&](std::string text) {
        readied->failure = std::move(text);
        return std::move(readied);
    };
    auto bytes = archive.read(write);
    if (!bytes)
        return fail(std::move(bytes.error()));

    if (write.overwrite) {
        auto previous = read_previous_content(write.destination);
        // Without its copy the user's own file would be lost: it is left as it is.
        const auto copy_path = pre_import_copy_path(write.destination, start_seconds);
        if (copy_path)
            (void)folders.make(copy_path->parent_path()); // a failure shows in the copy
        if (previous && previous->bytes && copy_path)
            // Checked just above; the check does not see through the two calls of the Result's operator->.
            // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
            if (auto copy = StagedFile::write(*copy_path, *previous->bytes))
                readied->copy.emplace(std::move(*copy));
        if (!readied->copy) {
            readied->copy_failed = true;
            return readied;
        }
        if (!previous)
            return fail("Failed to read " + relative_path + ": " + previous.error());
        if (write.destination.has_parent_path())
            if (auto made = folders.make(write.destination.parent_path()); !made)
                return fail("Failed to create directory: " + made.error());
        readied->bytes = std::move(*bytes);
        readied->previous = std::move(*previous);
        return readied;
    }

    // Such a file would pass for a journal or a lock file at the next scan.
    if (write_journal::target_of(write.destination))
        return fail(write_error(relative_path, write_reasons::reserved));
    // A write cut off here left its journal, which would take the new file for its own: the guarded writer undoes
    // that write first, then creates the file.
    if (write_journal::has_journal(write.destination)) {
        readied->bytes = std::move(*bytes);
        return readied;
    }
    if (write.destination.has_parent_path())
        if (auto made = folders.make(write.destination.parent_path()); !made)
            return fail("Failed to create directory: " + made.error());
    auto staged = StagedFile::write(write.destination,
                                    std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!staged)
        return fail(write_error(relative_path, staged.error()));
    readied->file.emplace(std::move(*staged));
    return readied;
}

// Whether `path` lies in `folder` or below it.
bool lies_in(const fs::path& path, const fs::path& folder)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

} // namespace

std::string entry_read_error(const std::string& relative_path, const std::string& reason)
{
    return "Failed to read " + relative_path + " from archive: " + reason;
}

Result<void> write_planned_files(const OpenArchive& archive, std::span<const PlannedWrite> plan,
                                 std::uint64_t start_seconds, ImportOutcome& outcome, const Progress& progress)
{
    SharedArchive shared{archive, {}};
    FolderFlushes folders;
    std::vector<const PlannedWrite*> named; // new files that took their name, in plan order
    std::optional<std::string> failure;
    ProgressCount count(progress, plan.size());
    count.start();
    // However many of its files another process holds, the import waits for their locks only so long in all.
    const OperationLockWait lock_wait;

    // Runs on the calling thread, in plan order.
    const auto take_effect = [&](const PlannedWrite& write, ReadiedWrite& readied) -> std::optional<std::string> {
        const std::string& relative_path = write.element->relative_path;
        if (readied.failure)
            return std::move(readied.failure);
        if (readied.file) {
            auto moved = readied.file->move_unless_taken(write.destination);
            if (!moved)
                return write_error(relative_path, moved.error());
            // Made since the plan found nothing there (the game's new file): it stays as it is.
            if (!*moved)
                return write_error(relative_path, write_reasons::changed);
            folders.named_in(write.destination.parent_path());
            named.push_back(&write);
            return std::nullopt;
        }
        const auto not_backed_up = [&] {
            ++outcome.skipped;
            outcome.not_backed_up.push_back(relative_path);
            return std::nullopt;
        };
        if (readied.copy_failed)
            return not_backed_up();
        // The copy takes its name once the file's lock is held (a file another process holds gets none), and is on
        // the disk for good before the file it keeps is written over.
        BeforeWrite place_copy;
        if (readied.copy)
            place_copy = [&]() -> Result<void> {
                auto placed =
                    place_pre_import_copy(*readied.copy, *pre_import_copy_path(write.destination, start_seconds));
                readied.copy_failed = !placed;
                if (placed)
                    ++outcome.backed_up;
                return placed;
            };
        // A conflict, or a new file whose folder holds the journal of a write cut off.
        const auto content =
            std::span(reinterpret_cast<const std::uint8_t*>(readied.bytes.data()), readied.bytes.size());
        if (auto written = write_settings_file(write.destination, content, readied.previous, place_copy); !written) {
            if (readied.copy_failed)
                return not_backed_up();
            return write_error(relative_path, written.error().reason);
        }
        // Flushed, and its folder with it, by the guarded writer.
        ++outcome.imported;
        return std::nullopt;
    };
    prepare_in_parallel_commit_in_order<std::unique_ptr<ReadiedWrite>>(
        plan.size(), pool_size_for(plan.size()),
        [&](std::size_t index) { return ready(shared, plan[index], start_seconds, folders); },
        [&](std::size_t index, std::unique_ptr<ReadiedWrite> readied) {
            failure = take_effect(plan[index], *readied);
            if (failure)
                return false;
            count.step();
            return true;
        });
    // Every temporary file of a write that did not take effect is gone by now.

    const auto unflushed = folders.settle(failure.has_value());
    for (const PlannedWrite* write : named) {
        const auto failed = std::ranges::find_if(
            unflushed, [&](const auto& folder) { return lies_in(write->destination, folder.first); });
        if (failed == unflushed.end())
            ++outcome.imported;
        else if (!failure)
            failure = write_error(write->element->relative_path, failed->second);
    }
    if (failure)
        // The files before stay written: say how far the import got.
        return std::unexpected(*failure + " (" + std::to_string(outcome.imported) + " of " +
                               std::to_string(plan.size()) + " files imported)");
    return {};
}

} // namespace corvel_core
