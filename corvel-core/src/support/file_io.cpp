#include <corvel_core/support/file_io.hpp>

#include <corvel_core/support/platform_files.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace corvel_core {
namespace {

template <class Buffer> Result<Buffer> read_open(std::FILE* file, std::optional<std::uintmax_t> size)
{
    // Reading straight into a buffer of the file's size (one byte more, so the read that meets the end is short)
    // spares growing and copying it chunk by chunk; a file that grew meanwhile still reads whole.
    Buffer content(size ? static_cast<std::size_t>(*size) + 1 : std::size_t{1} << 16, typename Buffer::value_type{});
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size())
            content.resize(2 * content.size());
        const std::size_t wanted = content.size() - filled;
        auto count =
            platform::read_from_file(file, std::span(reinterpret_cast<std::uint8_t*>(content.data()) + filled, wanted));
        if (!count)
            return std::unexpected(std::move(count.error()));
        filled += *count;
        if (*count < wanted) {
            content.resize(filled);
            return content;
        }
    }
}

template <class Buffer> Result<Buffer> read_whole(const std::filesystem::path& path)
{
    platform::FileHandle file = platform::open_file(path, "rb");
    if (!file)
        return std::unexpected(platform::last_file_error_text());
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    return read_open<Buffer>(file.get(), size_error ? std::nullopt : std::optional(size));
}

} // namespace

Result<std::string> read_file(const std::filesystem::path& path)
{
    return read_whole<std::string>(path);
}

Result<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path)
{
    return read_whole<std::vector<std::uint8_t>>(path);
}

Result<void> can_write_in_place(const std::filesystem::path& path)
{
    if (platform::open_file(path, "r+b") == nullptr)
        return std::unexpected(platform::last_file_error_text());
    return {};
}

Result<StampedBytes> read_file_stamped(const std::filesystem::path& path)
{
    platform::FileHandle file = platform::open_file(path, "rb");
    if (!file)
        return std::unexpected(platform::last_file_error_text());
    // A file written while it is read may give a mix of old and new bytes: such a read is done again, and the last
    // one carries the stamp from before it, so that a write checked against it is refused.
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        const auto before = platform::open_file_stamp(file.get());
        if (!before)
            return std::unexpected(before.error());
        auto bytes = read_open<std::vector<std::uint8_t>>(file.get(), before->size);
        if (!bytes)
            return std::unexpected(std::move(bytes.error()));
        const auto after = platform::open_file_stamp(file.get());
        if (!after)
            return std::unexpected(after.error());
        if (*after == *before || attempt == attempts)
            return StampedBytes{std::move(*bytes), *before};
        std::rewind(file.get());
    }
}

Result<void> write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    platform::FileHandle file = platform::open_file(path, "wb");
    if (!file)
        return std::unexpected(platform::last_file_error_text());
    if (auto written = platform::write_to_file(file.get(), bytes); !written)
        return written;
    // A failed close is a failed write: the data did not all reach the file.
    return platform::close_file(std::move(file));
}

Result<void> write_file(const std::filesystem::path& path, std::string_view text)
{
    return write_file(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace corvel_core
