#pragma once

#include <corvel_core/share/share.hpp>
#include <corvel_core/support/result.hpp>

#include <string>
#include <string_view>

namespace corvel_core {

// The pack's share text: "cvshare1:" and the unpadded URL-safe base64 of the raw DEFLATE (level 9) of its compact
// JSON. Errors: "Failed to build share: {}", "Failed to compress share: {}".
Result<std::string> encode_share_text(const SharePack& pack);

// The pack that share text, or pasted pack JSON, describes, holding only the groups this version can import,
// each checked ("probes" rebuilt from its valid formations). Share text longer than SHARE_TEXT_LIMIT (outer white
// space aside) or pack JSON longer than SHARE_JSON_LIMIT is "The pasted share is too large", refused unread. Errors:
// "The pasted text is incomplete or damaged", "The pasted share is too large", "This is not a share file", the
// newer-version text, "Share file is damaged: {}", "Share file is damaged: \"{}\" doesn't belong to {}", "This share
// contains nothing this version of Corvel can import". No input or output.
Result<SharePack> decode_share_text(std::string_view text);

} // namespace corvel_core
