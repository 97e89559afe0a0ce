#include <corvel_core/archive/archive_export.hpp>

#include <corvel_core/support/app_version.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/support/sha256.hpp>

#include "archive/export_names.hpp"
#include "archive/manifest_json.hpp"
#include "archive/zip_writer.hpp"
#include "support/staged_file.hpp"

#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;

// The path's components after those of `root`, each as text, joined with "/"; absent when it is not under root.
std::optional<std::string> relative_text(const fs::path& root, const fs::path& path)
{
    auto component = path.begin();
    for (const fs::path& root_component : root) {
        if (root_component.empty()) // the trailing separator of "root/"
            continue;
        if (component == path.end() || *component != root_component)
            return std::nullopt;
        ++component;
    }
    std::string text;
    for (; component != path.end(); ++component) {
        if (component->empty())
            continue;
        if (!text.empty())
            text += '/';
        text += platform::path_text(*component);
    }
    return text;
}

// Calls `visit` for each entry of the folder in listing order until it returns false. Error: the platform's text of
// listing the folder.
template <class Visit> Result<void> for_each_entry(const fs::path& folder, Visit&& visit)
{
    const auto entries = platform::list_folder(folder);
    if (!entries)
        return std::unexpected(entries.error());
    for (const auto& entry : *entries)
        if (!visit(entry))
            break;
    return {};
}

bool metadata_readable(const fs::path& path)
{
    std::error_code error;
    (void)fs::status(path, error);
    return !error;
}

bool is_folder(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error);
}

// The install folders' profile folders and their backups, then aliases.json; stops at the first error.
Result<void> collect_settings_files(const fs::path& root, std::vector<ExportFile>& files,
                                    std::vector<fs::path>* left_out)
{
    Result<void> outcome;
    const auto visit_profile = [&](const fs::directory_entry& entry) {
        const auto name = platform::file_name_text(entry.path());
        if (!is_folder(entry) || !name || !is_profile_folder_name(*name))
            return true;
        outcome = collect_profile_files(root, entry.path(), false, files, left_out);
        if (outcome)
            outcome = collect_profile_files(root, entry.path() / "backups", true, files, left_out);
        return outcome.has_value();
    };
    const auto listing = for_each_entry(root, [&](const fs::directory_entry& install) {
        if (is_folder(install))
            (void)for_each_entry(install.path(), visit_profile);
        return outcome.has_value();
    });
    if (!listing)
        return listing;
    return outcome;
}

// Makes sure the output can be created, without touching the content of a file already there: the archive replaces
// it only once it is complete. Fails with the platform's error text.
Result<void> check_output_creatable(const fs::path& output)
{
    if (!platform::open_file(output, "ab"))
        return std::unexpected(platform::last_file_error_text());
    return {};
}

// Packs the files and the manifest into a ZIP archive at the output; returns the number of files packed.
Result<std::uint64_t> write_archive(const std::vector<ExportFile>& files, const fs::path& output,
                                    const Progress& progress)
{
    ProgressCount count(progress, files.size());
    count.start();
    auto writer = ZipWriter::start();
    if (!writer)
        return std::unexpected("Failed to create zip: " + writer.error());

    ExportManifest manifest{std::string(APP_VERSION), 0, {}};
    for (const ExportFile& file : files) {
        auto bytes = read_file_bytes(file.source);
        if (!bytes)
            return std::unexpected("Failed to read " + platform::path_text(file.source) + ": " + bytes.error());
        // Hash before handing the buffer over, so the manifest describes exactly the packed bytes.
        std::string digest = sha256_hex(*bytes);
        if (auto added = writer->add(file.relative_path, std::move(*bytes)); !added)
            return std::unexpected("Failed to add to zip: " + added.error());
        manifest.files.push_back(ManifestFileEntry{file.relative_path, std::move(digest)});
        count.step();
    }

    manifest.timestamp = unix_seconds(clock_now());
    auto text = manifest_json(manifest);
    if (!text)
        return std::unexpected(text.error());
    if (auto added = writer->add("manifest.json", std::vector<std::uint8_t>(text->begin(), text->end())); !added)
        return std::unexpected("Failed to add manifest: " + added.error());
    auto archive = writer->finish();
    if (!archive)
        return std::unexpected("Failed to finalize zip: " + archive.error());
    // Written whole under a temporary name first: a file already at the output stays as it was until then.
    auto staged = StagedFile::write(output, *archive);
    if (!staged)
        return std::unexpected("Failed to finalize zip: " + staged.error());
    if (auto replaced = staged->replace(output); !replaced)
        return std::unexpected("Failed to finalize zip: " + replaced.error());
    return manifest.files.size();
}

} // namespace

Result<void> collect_profile_files(const fs::path& root, const fs::path& folder, bool backups_rule,
                                   std::vector<ExportFile>& files, std::vector<fs::path>* left_out)
{
    Result<void> outcome;
    (void)for_each_entry(folder, [&](const fs::directory_entry& entry) {
        const std::string name = platform::file_name_text(entry.path()).value_or("");
        if (!is_exported_file_name(name, backups_rule))
            return true;
        std::error_code error;
        if (!entry.is_regular_file(error) || error) {
            if (left_out != nullptr)
                left_out->push_back(entry.path());
            return true;
        }
        auto relative = relative_text(root, entry.path());
        if (!relative) {
            outcome = std::unexpected(std::string("prefix not found"));
            return false;
        }
        files.push_back(ExportFile{entry.path(), std::move(*relative)});
        return true;
    });
    return outcome;
}

Result<std::uint64_t> export_archive(const AppPaths& paths, const fs::path& output, const Progress& progress,
                                     std::vector<fs::path>* left_out)
{
    const auto root = game_settings_root(paths);
    if (!root)
        return std::unexpected(std::string("EVE settings directory not found"));
    if (!metadata_readable(*root))
        return std::unexpected(std::string("EVE settings directory does not exist"));

    std::vector<ExportFile> files;
    if (auto collected = collect_settings_files(*root, files, left_out); !collected)
        return std::unexpected(collected.error());
    const fs::path aliases = paths.data_dir / "aliases.json";
    if (!platform::regular_file_or_nothing(aliases)) {
        if (left_out != nullptr)
            left_out->push_back(aliases);
    }
    else if (metadata_readable(aliases)) {
        files.push_back(ExportFile{aliases, "aliases.json"});
    }

    std::error_code error;
    const bool existed = fs::exists(fs::symlink_status(output, error));
    if (auto created = check_output_creatable(output); !created)
        return std::unexpected("Failed to create zip: " + created.error());
    auto packed = write_archive(files, output, progress);
    // A failed export leaves nothing behind: the empty file made above goes, a file that was there stays as it was.
    if (!packed && !existed)
        (void)platform::remove_file(output);
    return packed;
}

} // namespace corvel_core
