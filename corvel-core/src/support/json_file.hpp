#pragma once

#include <corvel_core/support/json.hpp>
#include <corvel_core/support/own_file_save.hpp>
#include <corvel_core/support/result.hpp>

#include "support/json_parse.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvel_core {

// The largest settings.json or aliases.json read: the bound of every JSON text. Ours hold a few hundred bytes of
// settings and an alias of a few dozen bytes per settings file, so even a thousand accounts and characters stay
// under 100 KB.
inline constexpr std::uintmax_t max_own_file_size = max_json_text_size;

// The text of Corvel's own file at `path`; absent when it cannot be read or is larger than max_own_file_size, which
// is then read as a broken file is (measured before it is read, and again after).
std::optional<std::string> read_own_file(const std::filesystem::path& path);

// Parses text that must be exactly one JSON object (white space around it allowed, no byte-order mark).
// When `unique_keys_of` is given, a top-level member name of that list given twice also fails. Absent on failure.
std::optional<Json> parse_json_object(std::string_view text, std::initializer_list<std::string_view> unique_keys_of);

// Writes `value` pretty-printed (two-space indent, ": ", no final newline) to `path`, creating its folder first,
// in one step: the file holds its old content or all of the new one, never a part. Error: the platform's text of
// the I/O error; the file is then as it was.
Result<void> write_pretty_json(const Json& value, const std::filesystem::path& path);

// Where set_aside_if_unparsable moved a file, and why.
struct SetAside {
    std::filesystem::path path;
    SetAsideReason reason;
};

// When the file at `path` cannot be read (read_own_file: unreadable or too large) or `parses` refuses its text, moves
// it aside to "<name>.broken-<unix seconds>" beside it ("-2", "-3", ... added when that is taken) and returns that
// path and the reason, so that writing over it loses nothing; so is a named pipe, a device or a folder at `path`
// (not_regular_file), which a save would replace or fail on. Absent when nothing is there or it parses.
// Error: the platform's text of the move.
Result<std::optional<SetAside>> set_aside_if_unparsable(const std::filesystem::path& path,
                                                        const std::function<bool(std::string_view)>& parses);

// Writes `value` over Corvel's own file at `path` as write_pretty_json does, after set_aside_if_unparsable moved the
// file there to `set_aside`. When the write fails, that file is moved back; where it cannot be (something took the
// name meanwhile, or the move fails), the error ends with " (the earlier file is kept as {set_aside})".
Result<OwnFileSave> write_own_file(const Json& value, const std::filesystem::path& path,
                                   std::optional<SetAside> set_aside);

} // namespace corvel_core
