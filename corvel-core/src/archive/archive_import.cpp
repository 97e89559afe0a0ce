#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/archive/archive_reader.hpp>
#include <corvel_core/archive/archive_target.hpp>

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/sha256.hpp>

#include "archive/archive_entry.hpp"
#include "archive/import_writes.hpp"

#include <zip.h>

#include <map>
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

// The comparisons of one call, each destination read and hashed once however many elements name it.
class DiskComparisons {
public:
    Result<OnDisk> compare(const fs::path& destination, const std::string& sha256)
    {
        const fs::path key = destination.lexically_normal();
        auto found = digests_.find(key);
        if (found == digests_.end()) {
            auto digest = digest_on_disk(destination);
            if (!digest)
                return std::unexpected(digest.error());
            found = digests_.emplace(key, std::move(*digest)).first;
        }
        if (!found->second)
            return OnDisk::Missing;
        return *found->second == sha256 ? OnDisk::Same : OnDisk::Different;
    }

private:
    // The destination's SHA-256, or absent when it does not exist.
    static Result<std::optional<std::string>> digest_on_disk(const fs::path& destination)
    {
        auto exists = exists_on_disk(destination);
        if (!exists)
            return std::unexpected(exists.error());
        if (!*exists)
            return std::optional<std::string>();
        auto digest = file_sha256(destination);
        if (!digest)
            return std::unexpected(digest.error());
        return std::optional<std::string>(std::move(*digest));
    }

    std::map<fs::path, std::optional<std::string>> digests_;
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
    return Opened{std::move(*root), std::move(*archive), std::move(*manifest)};
}

// Checks every element (its entry inflates within the limit and passes its CRC-32, its path is safe, its
// destination can be compared) and returns what to write; counts the elements that will not be written.
Result<std::vector<PlannedWrite>> plan_import(const Opened& opened, const AppPaths& paths,
                                              const std::set<std::string>& chosen, ImportOutcome& outcome)
{
    DiskComparisons disk;
    std::vector<PlannedWrite> plan;
    std::set<fs::path> planned_destinations;
    for (const ManifestFileEntry& element : opened.manifest.files) {
        zip* archive = opened.archive.handle();
        const zip_int64_t index = zip_name_locate(archive, element.relative_path.c_str(), 0);
        ZipFile entry = index < 0 ? nullptr : open_entry(archive, static_cast<std::uint64_t>(index));
        if (!entry) {
            ++outcome.skipped;
            continue;
        }
        const std::uint64_t limit =
            element.relative_path == "aliases.json" ? MAX_IMPORTED_ALIASES_BYTES : MAX_ARCHIVE_ENTRY_BYTES;
        if (auto checked = stream_entry(entry.get(), limit, [](std::span<const char>) {}); !checked)
            return std::unexpected(entry_read_error(element.relative_path, checked.error()));
        auto destination = archive_target_path(element.relative_path, opened.root, paths.data_dir);
        if (!destination)
            return std::unexpected(destination.error());
        // A second element for the same file would overwrite the first one's pre-import copy with imported bytes.
        if (planned_destinations.contains(destination->lexically_normal())) {
            ++outcome.skipped;
            continue;
        }
        auto on_disk = disk.compare(*destination, element.sha256);
        if (!on_disk)
            return std::unexpected(on_disk.error());
        const bool write =
            *on_disk == OnDisk::Missing || (*on_disk == OnDisk::Different && chosen.contains(element.relative_path));
        if (!write) {
            ++outcome.skipped;
            continue;
        }
        planned_destinations.insert(destination->lexically_normal());
        const bool overwrite = *on_disk == OnDisk::Different;
        const bool copy_aside = overwrite && element.relative_path != "aliases.json";
        plan.push_back(
            PlannedWrite{&element, static_cast<std::uint64_t>(index), std::move(*destination), overwrite, copy_aside});
    }
    return plan;
}

} // namespace

Result<ImportPreview> preview_import(const AppPaths& paths, const fs::path& archive_path)
{
    fs::path root;
    ExportManifest manifest;
    {
        // The manifest's digests decide, so the archive is closed before the disk is compared.
        auto opened = open_export(paths, archive_path);
        if (!opened)
            return std::unexpected(opened.error());
        root = std::move(opened->root);
        manifest = std::move(opened->manifest);
    }

    DiskComparisons disk;
    ImportPreview preview;
    for (const ManifestFileEntry& element : manifest.files) {
        auto destination = archive_target_path(element.relative_path, root, paths.data_dir);
        if (!destination)
            return std::unexpected(destination.error());
        auto on_disk = disk.compare(*destination, element.sha256);
        if (!on_disk)
            return std::unexpected(on_disk.error());
        auto& list = *on_disk == OnDisk::Missing ? preview.new_files
                     : *on_disk == OnDisk::Same  ? preview.unchanged
                                                 : preview.conflicts;
        list.push_back(element.relative_path);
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
