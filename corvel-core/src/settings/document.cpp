/*
 * Reads settings files into JSON documents and turns JSON back into file bytes. Reading passes
 * through one size-limited read and one decoding step; the rewrite path also hands back the bytes
 * and stamp it decoded from, so that a later write can know what it replaces. Nothing here writes
 * to disk. The small functions at the end handle shapes inside the JSON: keys with a prefix before
 * a colon, and values held in a "tuple" behind a timestamp.
 */
#include <corvel_core/settings/document.hpp>

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/file_io.hpp>

#include <keelcodec/json.hpp>
#include <keelcodec/reader.hpp>
#include <keelcodec/writer.hpp>

#include <chrono>

namespace corvel_core {
namespace {

// Windows file time (100 ns units since 1601) of 1970-01-01 00:00 UTC.
constexpr std::uint64_t unix_epoch_file_time = 116444736000000000ULL;
constexpr std::uint64_t file_time_units_per_second = 10000000ULL;

Result<SettingsDocument> decode_stream(std::string_view stream)
{
    auto decoded = keelcodec::decode(stream);
    if (!decoded)
        return std::unexpected("Failed to decode settings file: " + decoded.error().message());
    return SettingsDocument{keelcodec::to_json(decoded->value), decoded->checksum};
}

constexpr std::string_view too_large = "file is larger than 16 MiB, too large for a settings file";
static_assert(max_settings_file_size == std::uintmax_t{16} << 20, "the text names the bound");

std::string_view text_of(const std::vector<std::uint8_t>& bytes)
{
    // The view borrows the vector's storage, so the bytes must outlive every use of it.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

Result<StampedBytes> read_settings_file(const std::filesystem::path& path)
{
    std::error_code error;
    // Measured first so that an oversized file is not loaded into memory. Exactly 16 MiB passes,
    // and a failed measurement is left for the read itself to deal with.
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error && size > max_settings_file_size)
        return std::unexpected(std::string(too_large));
    auto read = read_file_stamped(path);
    // It may have grown since it was measured.
    if (read && read->bytes.size() > max_settings_file_size)
        return std::unexpected(std::string(too_large));
    return read;
}

Result<SettingsDocument> decode_settings_file(const std::filesystem::path& path)
{
    const auto read = read_settings_file(path);
    if (!read)
        return std::unexpected("Failed to read file: " + read.error());
    return decode_stream(text_of(read->bytes));
}

Result<DecodedFile> decode_for_rewrite(const std::filesystem::path& path)
{
    auto read = read_settings_file(path);
    if (!read)
        return std::unexpected("Failed to read file: " + read.error());
    auto document = decode_stream(text_of(read->bytes));
    if (!document)
        return std::unexpected(std::move(document.error()));
    // The bytes may be moved only now: decoding worked on a view into them.
    return DecodedFile{std::move(*document), PreviousContent{std::move(read->bytes), read->stamp}};
}

Result<std::vector<std::uint8_t>> encode_settings_file(const Json& root, bool checksum)
{
    const auto value = keelcodec::from_json(root);
    if (!value)
        return std::unexpected("Failed to rebuild settings data: " + value.error().message());
    const auto stream = keelcodec::encode(*value, keelcodec::EncodeOptions{.checksum = checksum, .version = 1});
    if (!stream)
        return std::unexpected("Failed to encode settings file: " + stream.error().message());
    return std::vector<std::uint8_t>(stream->begin(), stream->end());
}

// Cuts at the first colon only: "a:b:c" gives "b:c", and a key without a colon comes back whole.
std::string_view key_text(std::string_view key)
{
    const auto colon = key.find(':');
    return colon == std::string_view::npos ? key : key.substr(colon + 1);
}

std::string entry_timestamp()
{
    const std::uint64_t seconds = unix_seconds(clock_now());
    // Whole seconds only: one second after the 1970 epoch gives "long:116444736010000000".
    return "long:" + std::to_string(unix_epoch_file_time + file_time_units_per_second * seconds);
}

const Json* tuple_value(const Json& entry)
{
    if (!entry.is_object())
        return nullptr;
    const auto tuple = entry.find("tuple");
    // At least two elements are needed because the value sits at index 1, behind the timestamp.
    if (tuple == entry.end() || !tuple->is_array() || tuple->size() < 2)
        return nullptr;
    return &(*tuple)[1];
}

Json* tuple_value(Json& entry)
{
    // as_const picks the const overload; without it this function would call itself without end.
    return const_cast<Json*>(tuple_value(std::as_const(entry)));
}

Json tuple_entry(Json value)
{
    return Json{{"tuple", Json::array({entry_timestamp(), std::move(value)})}};
}

} // namespace corvel_core
