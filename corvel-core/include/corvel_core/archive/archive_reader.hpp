#pragma once

#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/support/result.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

struct zip;

namespace corvel_core {

// The most bytes one archive entry may inflate to: the bound of a settings file (and of Corvel's own files), so that
// no entry is imported that would not be read afterwards.
inline constexpr std::uint64_t MAX_ARCHIVE_ENTRY_BYTES = std::uint64_t{16} << 20;

// The most bytes the manifest may inflate to: the bound of every JSON text Corvel reads. A real element takes about
// 200 bytes, so that is room for MAX_MANIFEST_FILES elements with paths of over 250 bytes each.
inline constexpr std::uint64_t MAX_MANIFEST_BYTES = std::uint64_t{16} << 20;

// The most files a manifest may list: an export writes no ZIP64 records, so its archive holds at most 65,535
// entries, one of them the manifest itself. (A real export holds a few hundred to a few thousand files.)
inline constexpr std::size_t MAX_MANIFEST_FILES = 65'534;

// A ZIP archive opened for reading; closed when destroyed.
class OpenArchive {
public:
    explicit OpenArchive(zip* archive);
    zip* handle() const { return archive_.get(); }

private:
    struct Close {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<zip, Close> archive_;
};

// Opens the archive and reads its directory. What is not a regular file is refused before anything is read, and
// without waiting. Errors: "Failed to open zip: {}" ("not a regular file" among them), "Invalid zip file: {}".
Result<OpenArchive> open_archive(const std::filesystem::path& path);

// The archive's manifest.json, read up to MAX_MANIFEST_BYTES. Errors: "No manifest.json found in archive -
// not a valid Corvel export", "Failed to read manifest: {}", "Invalid manifest: {}", "Archive lists too many files:
// {} (at most {})" beyond MAX_MANIFEST_FILES, "Archive lists a file more than once: {}" (the relative path of the
// second element whose destination is that of an earlier one: separators '/' and '\\', doubled ones and inner "."
// components count for nothing).
Result<ExportManifest> read_export_manifest(const OpenArchive& archive);

} // namespace corvel_core
