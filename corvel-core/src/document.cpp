/*
 * Strips the tag from member keys and wraps values as timestamped tuple entries in the JSON form.
 */
#include <corvel_core/document.hpp>

namespace corvel_core {

Result<SettingsDocument> decode_settings_file(const std::filesystem::path&)
{
    return std::unexpected(std::string("Failed to read file: not implemented yet"));
}

Result<std::vector<std::uint8_t>> encode_settings_file(const Json&, bool)
{
    return std::unexpected(std::string("Failed to rebuild settings data: not implemented yet"));
}

// Cuts at the first colon only: "bytes:a:b" gives "a:b", and a key without a colon comes back
// whole. The result points into the caller's characters and must not outlive them.
std::string_view key_text(std::string_view key)
{
    const auto colon = key.find(':');
    return colon == std::string_view::npos ? key : key.substr(colon + 1);
}

std::string entry_timestamp() { return "long:116444736000000000"; }

const Json* tuple_value(const Json&) { return nullptr; }
Json* tuple_value(Json&) { return nullptr; }
// The timestamp is constant, so equal values give equal entries.
Json tuple_entry(Json value) { return Json{{"tuple", Json::array({entry_timestamp(), std::move(value)})}}; }

Result<void> write_settings_file(const std::filesystem::path&, const std::vector<std::uint8_t>&)
{
    return std::unexpected(std::string("Failed to write settings file: not implemented yet"));
}

} // namespace corvel_core
