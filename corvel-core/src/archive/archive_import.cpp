#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/archive/archive_reader.hpp>
#include <corvel_core/archive/archive_target.hpp>

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/sha256.hpp>

#include "archive/archive_entry.hpp"
#include "archive/import_rules.hpp"
#include "archive/import_writes.hpp"
#include "support/ordered_pool.hpp"

#include <zip.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;

enum class OnDisk { Missing, Same, Different };

// Whether the nearest folder on the way to `path` that exists is a plain file. Windows calls such a path missing,
// where POSIX says a folder on the way is not one.
bool below_a_plain_file(const fs::path& path)
{
    for (fs::path folder = path; folder.has_relative_path();) {
        folder = folder.parent_path();
        std::error_code error;
        const auto type = fs::status(folder, error).type();
        if (type != fs::file_type::not_found)
            return type != fs::file_type::directory && type != fs::file_type::none;
    }
    return false;
}

// Whether the destination exists. Only a destination that does not exist is missing; one whose metadata cannot be
// read for another reason fails like an unreadable file.
Result<bool> exists_on_disk(const fs::path& destination)
{
    std::error_code error;
    (void)fs::status(destination, error);
    if (error == std::errc::no_such_file_or_directory) {
        if (!below_a_plain_file(destination))
            return false;
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error)
        return std::unexpected("Failed to read " + platform::path_text(destination) + ": " +
                               platform::error_text(error));
    return true;
}

// The destination's SHA-256 against the manifest's.
Result<OnDisk> compare_with_disk(const fs::path& destination, const std::string& sha256)
{
    auto exists = exists_on_disk(destination);
    if (!exists)
        return std::unexpected(exists.error());
    if (!*exists)
        return OnDisk::Missing;
    auto digest = file_sha256(destination);
    if (!digest)
        return std::unexpected(digest.error());
    return *digest == sha256 ? OnDisk::Same : OnDisk::Different;
}

// What the archive states its entries hold, every manifest file's entry counted once. An entry never inflates past
// its stated size (EntryReads), so this bounds what reading them all can bring out.
std::uint64_t stated_total(const OpenArchive& archive, const ExportManifest& manifest)
{
    std::uint64_t total = 0;
    for (const ManifestFileEntry& element : manifest.files) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive.handle(), element.relative_path.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            // An entry stated larger than its own bound is refused alone, when it is read.
            total += std::min<std::uint64_t>(stat.size, MAX_ARCHIVE_ENTRY_BYTES + 1);
    }
    return total;
}

// An entry's bytes as EntryReads::read took them, or why its first bytes refuse it. Holds its share of the bytes
// that may wait to be judged until it goes.
struct EntryRead {
    std::string bytes;
    std::optional<std::string> refusal;
    std::shared_ptr<void> held;
};

// The entries one call reads, each within MAX_ARCHIVE_ENTRY_BYTES and the size the archive states for it, from
// several threads: the archive library reads an archive from one thread at a time, so reads take turns, while what
// is judged of their bytes runs side by side. The bytes read and not yet judged stay within one entry's bound (or
// one entry, when it is larger), so that judging side by side holds no more in memory than a few large entries.
class EntryReads {
public:
    explicit EntryReads(const OpenArchive& archive) : archive_(archive.handle()) {}

    // The index of the element's entry; absent when the archive has none of that name or it cannot be opened.
    std::optional<std::uint64_t> find(const ManifestFileEntry& element)
    {
        const std::lock_guard lock(archive_mutex_);
        const zip_int64_t index = zip_name_locate(archive_, element.relative_path.c_str(), 0);
        if (index < 0 || !open_entry(archive_, static_cast<std::uint64_t>(index)))
            return std::nullopt;
        return static_cast<std::uint64_t>(index);
    }

    // What the archive states of the entry; absent when it states no size.
    std::optional<EntryStamp> stamp(std::uint64_t index)
    {
        const std::lock_guard lock(archive_mutex_);
        return stamp_of(index);
    }

    // The entry inflated and checked (its CRC-32 too); its bytes when `keep`, else none. An entry whose first bytes
    // show it is not what its name says (opening_refusal) is read no further: its refusal instead. Error: "Failed to
    // read {} from archive: {}".
    Result<EntryRead> read(const ManifestFileEntry& element, std::uint64_t index, bool keep)
    {
        const auto fail = [&](const std::string& reason) {
            return std::unexpected(entry_read_error(element.relative_path, reason));
        };
        EntryRead read;
        if (keep)
            read.held = hold(index);
        const std::lock_guard lock(archive_mutex_);
        ZipFile entry = open_entry(archive_, index);
        if (!entry)
            return fail(zip_strerror(archive_));
        std::uint64_t size = 0;
        auto streamed = stream_entry(entry.get(), MAX_ARCHIVE_ENTRY_BYTES, [&](std::span<const char> chunk) {
            if (size == 0)
                read.refusal = opening_refusal(element.relative_path, std::string_view(chunk.data(), chunk.size()));
            size += chunk.size();
            if (keep)
                read.bytes.append(chunk.data(), chunk.size());
            return !read.refusal;
        });
        if (!streamed)
            return fail(streamed.error());
        if (read.refusal) {
            read.bytes.clear();
            return read;
        }
        const auto stated = stamp_of(index);
        if (!stated || size > stated->size)
            return fail("entry holds more than the archive states");
        return read;
    }

private:
    std::optional<EntryStamp> stamp_of(std::uint64_t index) const
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        return EntryStamp{(stat.valid & ZIP_STAT_CRC) ? stat.crc : 0, stat.size};
    }

    // Waits until the entry's stated size (within its bound) fits beside the bytes held, or none are held; its share
    // is given back when the returned handle goes.
    std::shared_ptr<void> hold(std::uint64_t index)
    {
        const std::uint64_t share = std::min(stamp(index).value_or(EntryStamp{}).size, MAX_ARCHIVE_ENTRY_BYTES);
        std::unique_lock lock(held_mutex_);
        room_.wait(lock, [&] { return held_ == 0 || held_ + share <= MAX_ARCHIVE_ENTRY_BYTES; });
        held_ += share;
        return {nullptr, [this, share](void*) {
                    const std::lock_guard released(held_mutex_);
                    held_ -= share;
                    room_.notify_all();
                }};
    }

    zip* archive_;
    std::mutex archive_mutex_;
    std::mutex held_mutex_;
    std::condition_variable room_;
    std::uint64_t held_ = 0;
};

// Why the element's entry, read by `reads`, is not to be written; its stamp goes to `sound` when it is fit. The
// content is judged unless `judged` holds the entry as the archive states it now, and then read only to check it.
Result<std::optional<std::string>> judge_entry(EntryReads& reads, const ManifestFileEntry& element, std::uint64_t index,
                                               const JudgedEntries& judged, std::optional<EntryStamp>& sound)
{
    const auto stated = reads.stamp(index);
    const auto earlier = judged.sound.find(element.relative_path);
    const bool known = stated && earlier != judged.sound.end() && earlier->second == *stated;
    auto read = reads.read(element, index, !known);
    if (!read)
        return std::unexpected(std::move(read.error()));
    if (read->refusal)
        return std::move(read->refusal);
    if (!known)
        if (auto refusal = content_refusal(element.relative_path, read->bytes))
            return refusal;
    sound = stated;
    return std::optional<std::string>();
}

// Works out each element on the shared pool, side by side, and takes the outcomes on the calling thread in manifest
// order; the first that is an error ends it with that error, as a pass in order would.
template <class Prepared, class Work, class Take>
Result<void> each_element(const ExportManifest& manifest, const Work& work, const Take& take)
{
    std::optional<std::string> error;
    prepare_in_parallel_commit_in_order<Result<Prepared>>(
        manifest.files.size(), pool_size_for(manifest.files.size()),
        [&](std::size_t index) { return work(manifest.files[index]); },
        [&](std::size_t index, Result<Prepared> prepared) {
            if (!prepared) {
                error = std::move(prepared.error());
                return false;
            }
            take(manifest.files[index], std::move(*prepared));
            return true;
        });
    if (error)
        return std::unexpected(std::move(*error));
    return {};
}

struct Opened {
    fs::path path;
    fs::path root;
    OpenArchive archive;
    ExportManifest manifest;
};

Result<Opened> open_export(const AppPaths& paths, const fs::path& archive_path)
{
    auto root = game_settings_root(paths);
    if (!root)
        return std::unexpected(std::string("EVE settings directory not found"));
    auto archive = open_archive(archive_path);
    if (!archive)
        return std::unexpected(archive.error());
    auto manifest = read_export_manifest(*archive);
    if (!manifest)
        return std::unexpected(manifest.error());
    const std::uint64_t total = stated_total(*archive, *manifest);
    if (total > MAX_IMPORT_TOTAL_BYTES)
        return std::unexpected("Archive holds more than " + std::to_string(MAX_IMPORT_TOTAL_BYTES >> 30) +
                               " GiB of files");
    std::error_code unmeasured;
    const std::uintmax_t archive_size = fs::file_size(archive_path, unmeasured);
    if (total > std::max(IMPORT_INFLATION_FLOOR, MAX_IMPORT_INFLATION * (unmeasured ? 0 : archive_size)))
        return std::unexpected("Archive's files would take more than " + std::to_string(MAX_IMPORT_INFLATION) +
                               " times its own size");
    return Opened{archive_path, std::move(*root), std::move(*archive), std::move(*manifest)};
}

// What one element comes to in an import: written as planned, refused, or neither (skipped).
struct ElementPlan {
    std::optional<PlannedWrite> write;
    std::optional<std::string> refusal;
};

// Checks every element (its path is safe and one an export writes, its entry inflates within the bounds and passes
// its CRC-32, its destination can be compared, and what would be written is what such a file holds, unless the
// preview judged it) and returns what to write; counts the elements that will not be written.
Result<std::vector<PlannedWrite>> plan_import(const Opened& opened, const AppPaths& paths,
                                              const std::set<std::string>& chosen, const JudgedEntries& previewed,
                                              ImportOutcome& outcome)
{
    EntryReads reads(opened.archive);
    const JudgedEntries none;
    const JudgedEntries& judged = previewed.archive == opened.path ? previewed : none;
    const auto work = [&](const ManifestFileEntry& element) -> Result<ElementPlan> {
        const auto index = reads.find(element);
        if (!index)
            return ElementPlan{};
        auto destination = archive_target_path(element.relative_path, opened.root, paths.data_dir);
        if (!destination)
            return std::unexpected(destination.error());
        if (auto refusal = path_refusal(element.relative_path))
            return ElementPlan{std::nullopt, std::move(refusal)};
        auto on_disk = compare_with_disk(*destination, element.sha256);
        if (!on_disk)
            return std::unexpected(on_disk.error());
        const bool write =
            *on_disk == OnDisk::Missing || (*on_disk == OnDisk::Different && chosen.contains(element.relative_path));
        // Every entry is read, so that a damaged archive is refused before anything is written; one that its first
        // bytes refuse is never written, and is read no further.
        if (!write) {
            auto read = reads.read(element, *index, false);
            if (!read)
                return std::unexpected(std::move(read.error()));
            return ElementPlan{};
        }
        std::optional<EntryStamp> sound;
        auto refusal = judge_entry(reads, element, *index, judged, sound);
        if (!refusal)
            return std::unexpected(std::move(refusal.error()));
        if (*refusal)
            return ElementPlan{std::nullopt, std::move(*refusal)};
        return ElementPlan{PlannedWrite{&element, *index, std::move(*destination), *on_disk == OnDisk::Different},
                           std::nullopt};
    };
    std::vector<PlannedWrite> plan;
    auto planned =
        each_element<ElementPlan>(opened.manifest, work, [&](const ManifestFileEntry& element, ElementPlan step) {
            if (step.write) {
                plan.push_back(std::move(*step.write));
                return;
            }
            ++outcome.skipped;
            if (step.refusal)
                outcome.refused.push_back(RefusedFile{element.relative_path, std::move(*step.refusal)});
        });
    if (!planned)
        return std::unexpected(std::move(planned.error()));
    return plan;
}

} // namespace

Result<ImportPreview> preview_import(const AppPaths& paths, const fs::path& archive_path)
{
    auto opened = open_export(paths, archive_path);
    if (!opened)
        return std::unexpected(opened.error());
    EntryReads reads(opened->archive);
    // Where one element goes, and its entry's stamp when its content was judged fit.
    struct Sorted {
        std::vector<std::string> ImportPreview::*list = nullptr;
        std::optional<std::string> refusal;
        std::optional<EntryStamp> sound;
    };
    const JudgedEntries none;
    const auto work = [&](const ManifestFileEntry& element) -> Result<Sorted> {
        auto destination = archive_target_path(element.relative_path, opened->root, paths.data_dir);
        if (!destination)
            return std::unexpected(destination.error());
        if (auto refusal = path_refusal(element.relative_path))
            return Sorted{nullptr, std::move(refusal), std::nullopt};
        auto on_disk = compare_with_disk(*destination, element.sha256);
        if (!on_disk)
            return std::unexpected(on_disk.error());
        if (*on_disk == OnDisk::Same)
            return Sorted{&ImportPreview::unchanged, std::nullopt, std::nullopt};
        Sorted sorted{*on_disk == OnDisk::Missing ? &ImportPreview::new_files : &ImportPreview::conflicts, std::nullopt,
                      std::nullopt};
        // What would be written is judged as the import judges it; a file without its entry is skipped there.
        if (const auto index = reads.find(element)) {
            auto refusal = judge_entry(reads, element, *index, none, sorted.sound);
            if (!refusal)
                return std::unexpected(std::move(refusal.error()));
            sorted.refusal = std::move(*refusal);
        }
        return sorted;
    };
    ImportPreview preview;
    preview.judged.archive = archive_path;
    auto sorted = each_element<Sorted>(opened->manifest, work, [&](const ManifestFileEntry& element, Sorted step) {
        if (step.refusal) {
            preview.refused.push_back(RefusedFile{element.relative_path, std::move(*step.refusal)});
            return;
        }
        (preview.*step.list).push_back(element.relative_path);
        if (step.sound)
            preview.judged.sound.emplace(element.relative_path, *step.sound);
    });
    if (!sorted)
        return std::unexpected(std::move(sorted.error()));
    return preview;
}

Result<ImportOutcome> import_archive(const AppPaths& paths, const fs::path& archive_path,
                                     const std::vector<std::string>& chosen, const Progress& progress,
                                     const JudgedEntries& previewed)
{
    auto opened = open_export(paths, archive_path);
    if (!opened)
        return std::unexpected(opened.error());
    const std::set<std::string> chosen_set(chosen.begin(), chosen.end());
    const std::uint64_t start_seconds = unix_seconds(clock_now());

    ImportOutcome outcome;
    auto plan = plan_import(*opened, paths, chosen_set, previewed, outcome);
    if (!plan)
        return std::unexpected(plan.error());
    if (auto written = write_planned_files(opened->archive, *plan, start_seconds, outcome, progress); !written)
        return std::unexpected(written.error());
    return outcome;
}

} // namespace corvel_core
