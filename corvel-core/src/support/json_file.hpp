#pragma once

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/own_file_save.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace corvel_core {

// Parses text that must be exactly one JSON object (white space around it allowed, no byte-order mark).
// When `unique_keys_of` is given, a top-level member name of that list given twice also fails. Absent on failure.
std::optional<Json> parse_json_object(std::string_view text, std::initializer_list<std::string_view> unique_keys_of);

// Writes `value` pretty-printed (two-space indent, ": ", no final newline) to `path`, creating its folder first,
// in one step: the file holds its old content or all of the new one, never a part. Error: the platform's text of
// the I/O error; the file is then as it was.
Result<void> write_pretty_json(const Json& value, const std::filesystem::path& path);

// When the file at `path` cannot be read or `parses` refuses its text, moves it aside to "<name>.broken-<unix
// seconds>" beside it ("-2", "-3", ... added when that is taken) and returns that path, so that writing over it
// loses nothing. Absent when there is no plain file there or it parses. Error: the platform's text of the move.
Result<std::optional<std::filesystem::path>>
set_aside_if_unparsable(const std::filesystem::path& path, const std::function<bool(std::string_view)>& parses);

// Writes `value` over Corvel's own file at `path` as write_pretty_json does, after set_aside_if_unparsable moved the
// file there to `set_aside`. When the write fails, that file is moved back; where it cannot be (something took the
// name meanwhile, or the move fails), the error ends with " (the earlier file is kept as {set_aside})".
Result<OwnFileSave> write_own_file(const Json& value, const std::filesystem::path& path,
                                   std::optional<std::filesystem::path> set_aside);

} // namespace corvel_core
