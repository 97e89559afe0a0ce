#pragma once

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/model.hpp>
#include <corvel_core/support/result.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvel_core {

// What every share text starts with.
inline constexpr std::string_view SHARE_TEXT_PREFIX = "cvshare1:";

// The most JSON text a pack taken in may hold: inflated from share text, or read from a share file.
inline constexpr std::size_t SHARE_JSON_LIMIT = std::size_t{4} * 1024 * 1024;

// The longest share text taken in: what the largest pack can encode to, the prefix and the unpadded base64 of the
// longest raw DEFLATE stream of SHARE_JSON_LIMIT bytes. That stream is bounded by zlib's own bound for blocks of
// fixed codes, n + n/8 + n/256 + n/512 + 4 (nine-bit literals, the worst any encoder writes). Ours writes at most
// about n + n/3000, so the bound leaves room for text wrapped over lines on its way. Longer text is refused before
// any of it is decoded.
inline constexpr std::size_t SHARE_DEFLATE_LIMIT =
    SHARE_JSON_LIMIT + SHARE_JSON_LIMIT / 8 + SHARE_JSON_LIMIT / 256 + SHARE_JSON_LIMIT / 512 + 4;
inline constexpr std::size_t SHARE_TEXT_LIMIT = SHARE_TEXT_PREFIX.size() + (4 * SHARE_DEFLATE_LIMIT + 2) / 3;

// Chosen groups of settings (or a set of probe formations) taken out of one settings file, as they travel.
struct SharePack {
    std::uint32_t format = 1;
    std::string app_version;
    std::uint64_t created = 0;
    SettingsKind kind = SettingsKind::User;
    std::optional<std::string> note;
    // Group id -> group object: ui entries, or whole top-level sections, copied verbatim. Iterated in ascending
    // byte order of the id.
    std::map<std::string, Json> groups;

    // A pack of this version with no groups: format 1, APP_VERSION, created = the library clock in whole seconds,
    // the note trimmed of Unicode white space (absent when nothing is left).
    static SharePack create(SettingsKind kind, const std::optional<std::string>& note);
};

// The pack's JSON object: format, app_version, created, kind, note (left out when absent), groups.
Json share_pack_json(const SharePack& pack);

// The bytes of the pack's share-file form: pretty JSON, two-space indent, no final line break.
// Error: "Failed to build share file: {}".
Result<std::string> share_pack_pretty_json(const SharePack& pack);

} // namespace corvel_core
