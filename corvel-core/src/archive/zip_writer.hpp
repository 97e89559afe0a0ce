#pragma once

#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_source;

namespace corvel_core {

// A ZIP archive being written. Every entry gets the same settings: DEFLATE level 6, DOS time 1980-01-01 00:00,
// Unix regular file 0644, UTF-8 name (flagged only when non-ASCII), CRC and sizes in the local header, no ZIP64.
// The archive is built in memory and handed over whole when finished, so that its file is written as every other
// file of the library is.
class ZipWriter {
public:
    // An empty archive; fails with the archive library's text.
    static Result<ZipWriter> start();

    // Adds an entry holding the bytes; fails with the archive library's text.
    Result<void> add(std::string_view name, std::vector<std::uint8_t> bytes);

    // The archive's bytes, with its central directory; fails with the archive library's text.
    Result<std::vector<std::uint8_t>> finish();

private:
    struct Discard {
        void operator()(zip* archive) const;
    };
    struct Free {
        void operator()(zip_source* source) const;
    };
    ZipWriter(zip_source* buffer, zip* archive);

    std::unique_ptr<zip_source, Free> buffer_; // outlives the archive, which writes into it
    std::unique_ptr<zip, Discard> archive_;
    std::vector<std::vector<std::uint8_t>> contents_; // the library reads them only when the archive is finished
};

} // namespace corvel_core
