#pragma once

#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

struct zip;
struct zip_file;

namespace corvel_core {

struct ZipFileClose {
    void operator()(zip_file* file) const;
};
using ZipFile = std::unique_ptr<zip_file, ZipFileClose>;

// The entry at the index opened for reading; null when it cannot be opened.
ZipFile open_entry(zip* archive, std::uint64_t index);

// Hands the entry's inflated bytes to `sink` in chunks, until it has them all or `sink` returns false (nothing more
// is then inflated, and the entry's CRC-32 is not checked). Refuses once more than `limit` bytes come out, whatever
// sizes the archive declares, so at most limit + 1 bytes are ever inflated. Fails with the archive library's text
// (a CRC-32 mismatch among them) or "entry is larger than {} MiB".
Result<void> stream_entry(zip_file* file, std::uint64_t limit, const std::function<bool(std::span<const char>)>& sink);

// The entry's whole inflated content, as stream_entry reads it.
Result<std::string> read_entry(zip_file* file, std::uint64_t limit);

} // namespace corvel_core
