#pragma once

#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace corvel_core {

// A ZIP archive being written. Every entry gets the same settings: DEFLATE level 6, DOS time 1980-01-01 00:00,
// Unix regular file 0644, UTF-8 name (flagged only when non-ASCII), CRC and sizes in the local header, no ZIP64.
// The bytes are written out when the archive is finished; an unfinished writer leaves no archive behind.
class ZipWriter {
public:
    // An empty archive to be written at the path; fails with the archive library's text.
    static Result<ZipWriter> start(const std::filesystem::path& path);

    // Adds an entry holding the bytes; fails with the archive library's text.
    Result<void> add(std::string_view name, std::vector<std::uint8_t> bytes);

    // Writes the archive with its central directory and closes it; fails with the archive library's text.
    Result<void> finish();

private:
    struct Discard {
        void operator()(zip* archive) const;
    };
    explicit ZipWriter(zip* archive);

    std::unique_ptr<zip, Discard> archive_;
    std::vector<std::vector<std::uint8_t>> contents_; // the library reads them only when the archive is finished
};

} // namespace corvel_core
