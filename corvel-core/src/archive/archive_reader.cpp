#include <corvel_core/archive/archive_reader.hpp>

#include <corvel_core/archive/archive_target.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "archive/archive_entry.hpp"
#include "archive/manifest_json.hpp"
#include "support/json_parse.hpp"
#include "support/utf8.hpp"

#include <zip.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>

namespace corvel_core {

static_assert(MAX_MANIFEST_BYTES == max_json_text_size);

namespace {

// Equal for two relative paths exactly when their destinations are the same file.
std::string destination_key(std::string_view relative_path)
{
    // Of all paths only "aliases.json" itself goes to the data folder; '\0' ends no relative path.
    if (relative_path == "aliases.json")
        return std::string("\0", 1);
    std::string key;
    for (const std::string_view component : destination_components(relative_path)) {
        key += component;
        key += '/';
    }
    return key;
}

} // namespace

void OpenArchive::Close::operator()(zip* archive) const
{
    zip_discard(archive);
}

OpenArchive::OpenArchive(zip* archive) : archive_(archive) {}

Result<OpenArchive> open_archive(const std::filesystem::path& path)
{
    // A pipe or a device would hold the read, or the open itself, for good.
    auto opened = platform::open_regular_file(path);
    if (!opened)
        return std::unexpected("Failed to open zip: " + opened.error());
    std::FILE* file = opened->release();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error); // owns the file from here on
    zip* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        if (source == nullptr)
            std::fclose(file);
        else
            zip_source_free(source);
        std::string text = "Invalid zip file: " + std::string(zip_error_strerror(&error));
        zip_error_fini(&error);
        return std::unexpected(std::move(text));
    }
    zip_error_fini(&error);
    return OpenArchive(archive);
}

Result<ExportManifest> read_export_manifest(const OpenArchive& archive)
{
    const zip_int64_t index = zip_name_locate(archive.handle(), "manifest.json", 0);
    ZipFile file = index < 0 ? nullptr : open_entry(archive.handle(), static_cast<std::uint64_t>(index));
    if (!file)
        return std::unexpected(std::string("No manifest.json found in archive - not a valid Corvel export"));
    auto text = read_entry(file.get(), MAX_MANIFEST_BYTES);
    if (!text)
        return std::unexpected("Failed to read manifest: " + text.error());
    if (!is_valid_utf8(*text))
        return std::unexpected(std::string("Failed to read manifest: stream did not contain valid UTF-8"));
    auto manifest = parse_manifest(*text);
    if (!manifest)
        return std::unexpected("Invalid manifest: " + manifest.error());
    if (manifest->files.size() > MAX_MANIFEST_FILES)
        return std::unexpected("Archive lists too many files: " + std::to_string(manifest->files.size()) +
                               " (at most " + std::to_string(MAX_MANIFEST_FILES) + ")");
    // Listed twice, a file would be compared, and written, twice, the second write over the first one's pre-import
    // copy; no export lists one so. Paths are compared as their destinations are made of them.
    std::unordered_set<std::string> listed;
    for (const ManifestFileEntry& element : manifest->files)
        if (!listed.insert(destination_key(element.relative_path)).second)
            return std::unexpected("Archive lists a file more than once: " + element.relative_path);
    return manifest;
}

} // namespace corvel_core
