#include <corvel_core/settings/settings_writer.hpp>

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <system_error>

namespace corvel_core {
namespace {

bool is_absent(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found;
}

// Writes the bytes over the file's own and cuts it to their length, then flushes it to the disk; a failed flush or
// close is a failed write. Overwriting in place, rather than truncating first, keeps the file's blocks: the flush
// then only writes them back instead of allocating the file anew, which halves its cost on a journalling file
// system. A file that is not there is created.
Result<void> write_through(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    platform::FileHandle file = platform::open_file(path, "r+b");
    if (!file)
        file = platform::open_file(path, "wb");
    if (!file)
        return std::unexpected(platform::last_file_error_text());
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return std::unexpected(platform::last_file_error_text());
    if (auto resized = platform::resize_open_file(file.get(), bytes.size()); !resized)
        return resized;
    if (auto flushed = platform::flush_to_disk(file.get()); !flushed)
        return flushed;
    if (std::fclose(file.release()) != 0)
        return std::unexpected(platform::last_file_error_text());
    return {};
}

bool put_back(const std::filesystem::path& path, const PreviousContent& previous)
{
    if (previous)
        return write_through(path, *previous).has_value();
    // Only the file this write created goes: opening for writing makes nothing but a plain file, so anything else
    // standing there was there before.
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::regular)
        return true;
    std::filesystem::remove(path, error);
    return !error;
}

// A put-back whose own flush failed may still have left the old bytes in place.
bool holds(const std::filesystem::path& path, const PreviousContent& content)
{
    if (!content)
        return is_absent(path);
    const auto now = read_file_bytes(path);
    return now && *now == *content;
}

} // namespace

Result<PreviousContent> read_previous_content(const std::filesystem::path& path)
{
    if (is_absent(path))
        return PreviousContent();
    auto bytes = read_file_bytes(path);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    return PreviousContent(std::move(*bytes));
}

std::string WriteFailure::message() const
{
    return std::string(settings_errors::write_failed_prefix) + reason;
}

std::expected<void, WriteFailure> write_settings_file(const std::filesystem::path& path,
                                                      std::span<const std::uint8_t> bytes,
                                                      const PreviousContent& previous)
{
    auto written = write_through(path, bytes);
    if (written)
        return {};
    const bool restored = put_back(path, previous) || holds(path, previous);
    return std::unexpected(WriteFailure{std::move(written.error()), restored});
}

} // namespace corvel_core
