/*
 * Inflates archive entries through libzip in one size-limited loop that feeds a callback; reading
 * a whole entry is that loop with an appending callback.
 */
#include "archive/archive_entry.hpp"

#include <zip.h>

#include <algorithm>
#include <array>

namespace corvel_core {

void ZipFileClose::operator()(zip_file* file) const
{
    zip_fclose(file);
}

ZipFile open_entry(zip* archive, std::uint64_t index)
{
    return ZipFile(zip_fopen_index(archive, index, 0));
}

Result<void> stream_entry(zip_file* file, std::uint64_t limit, const std::function<bool(std::span<const char>)>& sink)
{
    std::array<char, 1 << 16> chunk{};
    std::uint64_t total = 0;
    for (;;) {
        // total never exceeds limit here, so at least one byte is requested: with limit 100000 the
        // reads ask for 65536, then 34465.
        const std::uint64_t wanted = std::min<std::uint64_t>(chunk.size(), limit + 1 - total);
        const zip_int64_t count = zip_fread(file, chunk.data(), wanted);
        if (count < 0)
            return std::unexpected(std::string(zip_file_strerror(file)));
        if (count == 0)
            return {};
        total += static_cast<std::uint64_t>(count);
        // Checked before the sink runs, so the chunk that crosses the limit is never delivered,
        // though earlier ones were.
        if (total > limit)
            return std::unexpected("entry is larger than " + std::to_string(limit >> 20) + " MiB");
        if (!sink(std::span<const char>(chunk.data(), static_cast<std::size_t>(count))))
            return {};
    }
}

Result<std::string> read_entry(zip_file* file, std::uint64_t limit)
{
    std::string content;
    auto streamed = stream_entry(file, limit, [&](std::span<const char> bytes) {
        content.append(bytes.data(), bytes.size());
        return true;
    });
    // Content gathered before a failure is dropped.
    if (!streamed)
        return std::unexpected(streamed.error());
    return content;
}

} // namespace corvel_core
