#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/archive/archive_reader.hpp>
#include <corvel_core/archive/archive_target.hpp>

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/sha256.hpp>

#include "archive/archive_entry.hpp"
#include "archive/import_rules.hpp"
#include "archive/import_writes.hpp"

#include <zip.h>

#include <algorithm>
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

// An entry's bytes as EntryReads::read took them, or why its first bytes refuse it.
struct EntryRead {
    std::string_view bytes;
    std::optional<std::string> refusal;
};

// The entries one call reads, each within MAX_ARCHIVE_ENTRY_BYTES and the size the archive states for it.
class EntryReads {
public:
    explicit EntryReads(const OpenArchive& archive) : archive_(archive.handle()) {}

    // The index of the element's entry; absent when the archive has none of that name or it cannot be opened.
    std::optional<std::uint64_t> find(const ManifestFileEntry& element) const
    {
        const zip_int64_t index = zip_name_locate(archive_, element.relative_path.c_str(), 0);
        if (index < 0 || !open_entry(archive_, static_cast<std::uint64_t>(index)))
            return std::nullopt;
        return static_cast<std::uint64_t>(index);
    }

    // The entry inflated and checked (its CRC-32 too); its bytes when `keep`, else nothing, valid until the next
    // read. An entry whose first bytes show it is not what its name says (opening_refusal) is read no further: its
    // refusal instead. Error: "Failed to read {} from archive: {}".
    Result<EntryRead> read(const ManifestFileEntry& element, std::uint64_t index, bool keep)
    {
        const auto fail = [&](const std::string& reason) {
            return std::unexpected(entry_read_error(element.relative_path, reason));
        };
        ZipFile entry = open_entry(archive_, index);
        if (!entry)
            return fail(zip_strerror(archive_));
        // One buffer for every entry: its memory is had once, not once per entry.
        bytes_.clear();
        std::uint64_t size = 0;
        std::optional<std::string> refusal;
        auto streamed = stream_entry(entry.get(), MAX_ARCHIVE_ENTRY_BYTES, [&](std::span<const char> chunk) {
            if (size == 0)
                refusal = opening_refusal(element.relative_path, std::string_view(chunk.data(), chunk.size()));
            size += chunk.size();
            if (keep)
                bytes_.append(chunk.data(), chunk.size());
            return !refusal;
        });
        if (!streamed)
            return fail(streamed.error());
        if (refusal)
            return EntryRead{{}, std::move(refusal)};
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || size > stat.size)
            return fail("entry holds more than the archive states");
        return EntryRead{std::string_view(bytes_), std::nullopt};
    }

private:
    zip* archive_;
    std::string bytes_;
};

struct Opened {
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
    return Opened{std::move(*root), std::move(*archive), std::move(*manifest)};
}

// Checks every element (its path is safe and one an export writes, its entry inflates within the bounds and passes
// its CRC-32, its destination can be compared, and what would be written is what such a file holds) and returns what
// to write; counts the elements that will not be written.
Result<std::vector<PlannedWrite>> plan_import(const Opened& opened, const AppPaths& paths,
                                              const std::set<std::string>& chosen, ImportOutcome& outcome)
{
    EntryReads reads(opened.archive);
    std::vector<PlannedWrite> plan;
    const auto refuse = [&](const ManifestFileEntry& element, std::string reason) {
        ++outcome.skipped;
        outcome.refused.push_back(RefusedFile{element.relative_path, std::move(reason)});
    };
    for (const ManifestFileEntry& element : opened.manifest.files) {
        const auto index = reads.find(element);
        if (!index) {
            ++outcome.skipped;
            continue;
        }
        auto destination = archive_target_path(element.relative_path, opened.root, paths.data_dir);
        if (!destination)
            return std::unexpected(destination.error());
        if (auto refusal = path_refusal(element.relative_path)) {
            refuse(element, std::move(*refusal));
            continue;
        }
        auto on_disk = compare_with_disk(*destination, element.sha256);
        if (!on_disk)
            return std::unexpected(on_disk.error());
        const bool write =
            *on_disk == OnDisk::Missing || (*on_disk == OnDisk::Different && chosen.contains(element.relative_path));
        // Every entry is read, so that a damaged archive is refused before anything is written; one that its first
        // bytes refuse is never written, and is read no further.
        auto read = reads.read(element, *index, write);
        if (!read)
            return std::unexpected(read.error());
        if (!write) {
            ++outcome.skipped;
            continue;
        }
        if (auto refusal =
                read->refusal ? std::move(read->refusal) : content_refusal(element.relative_path, read->bytes)) {
            refuse(element, std::move(*refusal));
            continue;
        }
        plan.push_back(PlannedWrite{&element, *index, std::move(*destination), *on_disk == OnDisk::Different});
    }
    return plan;
}

} // namespace

Result<ImportPreview> preview_import(const AppPaths& paths, const fs::path& archive_path)
{
    auto opened = open_export(paths, archive_path);
    if (!opened)
        return std::unexpected(opened.error());
    EntryReads reads(opened->archive);
    ImportPreview preview;
    for (const ManifestFileEntry& element : opened->manifest.files) {
        auto destination = archive_target_path(element.relative_path, opened->root, paths.data_dir);
        if (!destination)
            return std::unexpected(destination.error());
        if (auto refusal = path_refusal(element.relative_path)) {
            preview.refused.push_back(RefusedFile{element.relative_path, std::move(*refusal)});
            continue;
        }
        auto on_disk = compare_with_disk(*destination, element.sha256);
        if (!on_disk)
            return std::unexpected(on_disk.error());
        if (*on_disk == OnDisk::Same) {
            preview.unchanged.push_back(element.relative_path);
            continue;
        }
        // What would be written is judged as the import judges it; a file without its entry is skipped there.
        if (const auto index = reads.find(element)) {
            auto read = reads.read(element, *index, true);
            if (!read)
                return std::unexpected(read.error());
            if (auto refusal =
                    read->refusal ? std::move(read->refusal) : content_refusal(element.relative_path, read->bytes)) {
                preview.refused.push_back(RefusedFile{element.relative_path, std::move(*refusal)});
                continue;
            }
        }
        (*on_disk == OnDisk::Missing ? preview.new_files : preview.conflicts).push_back(element.relative_path);
    }
    return preview;
}

Result<ImportOutcome> import_archive(const AppPaths& paths, const fs::path& archive_path,
                                     const std::vector<std::string>& chosen, const Progress& progress)
{
    auto opened = open_export(paths, archive_path);
    if (!opened)
        return std::unexpected(opened.error());
    const std::set<std::string> chosen_set(chosen.begin(), chosen.end());
    const std::uint64_t start_seconds = unix_seconds(clock_now());

    ImportOutcome outcome;
    auto plan = plan_import(*opened, paths, chosen_set, outcome);
    if (!plan)
        return std::unexpected(plan.error());
    if (auto written = write_planned_files(opened->archive, *plan, start_seconds, outcome, progress); !written)
        return std::unexpected(written.error());
    return outcome;
}

} // namespace corvel_core
