#pragma once

#include <corvel_core/share/share.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>

namespace corvel_core {

// Writes the pack's pretty JSON to `path` (created when missing) in one step: written whole and flushed under a
// temporary name beside it, then renamed over it, so a file there holds its old content or all of the new one.
// Errors: "Failed to build share file: {}", "Failed to write share file: {}" (the file is then as it was).
Result<void> write_share_file(const SharePack& pack, const std::filesystem::path& path);

// Reads a share file (pack JSON of at most SHARE_JSON_LIMIT bytes, or share text of at most SHARE_TEXT_LIMIT
// characters besides outer white space) and decodes it as decode_share_text does. What is not a regular file (a
// named pipe, a device, a folder) is refused when opened, before anything is read and without waiting.
// Errors: "Failed to open file: {}" ("not a regular file" among them), "This is not a share file" (unreadable or not
// UTF-8), "File is too large to be a share file", or decode_share_text's text.
Result<SharePack> read_share_file(const std::filesystem::path& path);

} // namespace corvel_core
