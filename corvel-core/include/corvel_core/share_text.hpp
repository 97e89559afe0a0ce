#pragma once

#include <corvel_core/result.hpp>
#include <corvel_core/share.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace corvel_core {

// The pack's share text: "cvshare1:" and the unpadded URL-safe base64 of the raw DEFLATE (level 9) of its compact
// JSON. Errors: "Failed to build share: {}", "Failed to compress share: {}".
Result<std::string> encode_share_text(const SharePack& pack);

// The pack that share text, or pasted pack JSON, describes, holding only the groups this version can import,
// each checked ("probes" rebuilt from its valid formations). Errors: "The pasted text is incomplete or damaged",
// "The pasted share is too large", "This is not a share file", the newer-version text, "Share file is damaged: {}",
// "Share file is damaged: \"{}\" doesn't belong to {}", "This share contains nothing this version of Corvel can
// import". No input or output.
Result<SharePack> decode_share_text(std::string_view text);

// Writes the pack's pretty JSON over the file at `path` (created when missing; no backup, no temporary file).
// Errors: "Failed to build share file: {}", "Failed to write share file: {}".
Result<void> write_share_file(const SharePack& pack, const std::filesystem::path& path);

// Reads a share file (pack JSON or share text) of at most 4 MiB and decodes it as decode_share_text does.
// Errors: "Failed to open file: {}", "This is not a share file" (unreadable or not UTF-8), "File is too large to
// be a share file", or decode_share_text's text.
Result<SharePack> read_share_file(const std::filesystem::path& path);

} // namespace corvel_core
