#pragma once

#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/json.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// A decoded settings file: the JSON form of its root value, and whether the stream carried a checksum block
// (a rewrite gets a checksum block exactly when the file as read had one).
struct SettingsDocument {
    Json root;
    bool checksum = false;
};

// The fixed texts of the section writers and readers.
namespace settings_errors {
inline constexpr std::string_view file_missing = "Settings file does not exist";
inline constexpr std::string_view unexpected_structure = "Settings file has an unexpected structure";
inline constexpr std::string_view ui_structure = "Settings 'ui' section has an unexpected structure";
inline constexpr std::string_view windows_structure = "Settings 'windows' section has an unexpected structure";
inline constexpr std::string_view suppress_structure = "Settings 'suppress' section has an unexpected structure";
inline constexpr std::string_view write_failed_prefix = "Failed to write settings file: ";
} // namespace settings_errors

// The largest settings file read. Real ones are 1 to 2 MB; this leaves eight times that, while a hostile file's
// decoded tree (at most 16 bytes per byte of file, and 16 MiB) and its JSON form stay within a few hundred MB.
inline constexpr std::uintmax_t max_settings_file_size = std::uintmax_t{16} << 20;

// The bytes of a game settings file, to be decoded, with the stamp a later write is checked against; refused before
// it is read when over max_settings_file_size. Errors: the platform's text of the I/O error, "file is larger than
// 16 MiB, too large for a settings file".
Result<StampedBytes> read_settings_file(const std::filesystem::path& path);

// Reads and decodes a settings file. Errors: "Failed to read file: {}" (platform text),
// "Failed to decode settings file: {}" (codec text). Writes nothing.
Result<SettingsDocument> decode_settings_file(const std::filesystem::path& path);

// A settings file decoded together with the bytes it was decoded from and the stamp of the file they came from: its
// rewrite writes only over that same file, and puts those bytes back should it fail.
struct DecodedFile {
    SettingsDocument document;
    PreviousContent previous;
};

// Reads the file once and decodes those bytes. Errors as decode_settings_file's. Writes nothing.
Result<DecodedFile> decode_for_rewrite(const std::filesystem::path& path);

// The bytes of a settings file for the JSON form `root`: '}' header with version byte 1, checksum block when asked.
// Errors: "Failed to rebuild settings data: {}", "Failed to encode settings file: {}". Writes nothing.
Result<std::vector<std::uint8_t>> encode_settings_file(const Json& root, bool checksum);

// The text of a tree key: everything after its first ':', or the whole key when it holds none.
std::string_view key_text(std::string_view key);

// "long:" and the library clock's time as a Windows file time cut to whole seconds
// (116444736000000000 when the clock reads earlier than 1970).
std::string entry_timestamp();

// The setting of a (timestamp, value) entry: element 1 when `entry` is an object with a "tuple" array of at least
// two elements, else nullptr.
const Json* tuple_value(const Json& entry);
Json* tuple_value(Json& entry);

// A fresh (timestamp, value) entry: {"tuple": [entry_timestamp(), value]}.
Json tuple_entry(Json value);

} // namespace corvel_core
