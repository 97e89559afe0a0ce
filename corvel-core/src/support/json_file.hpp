#pragma once

#include <corvel_core/settings/document.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <optional>
#include <string_view>

namespace corvel_core {

// Parses text that must be exactly one JSON object (white space around it allowed, no byte-order mark).
// When `unique_keys_of` is given, a top-level member name of that list given twice also fails. Absent on failure.
std::optional<Json> parse_json_object(std::string_view text, std::initializer_list<std::string_view> unique_keys_of);

// Writes `value` pretty-printed (two-space indent, ": ", no final newline) to `path`, creating its folder first.
// Error: the platform's text of the I/O error.
Result<void> write_pretty_json(const Json& value, const std::filesystem::path& path);

} // namespace corvel_core
