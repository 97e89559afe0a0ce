#include <corvel_core/share/share_text.hpp>

#include "share/share_base64.hpp"
#include "share/share_deflate.hpp"
#include "share/share_group_filter.hpp"
#include "share/share_input_limit.hpp"
#include "share/share_json.hpp"
#include "share/share_pack_reader.hpp"
#include "support/fail.hpp"
#include "support/utf8.hpp"

#include <keelcodec/value.hpp>

namespace corvel_core {
namespace {

constexpr std::string_view damaged_text = "The pasted text is incomplete or damaged";
constexpr std::string_view not_a_share = "This is not a share file";
constexpr std::string_view too_large = "The pasted share is too large";

// The text with every white-space character removed, wherever it stands.
std::string without_white_space(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string_view character = text.substr(at, length);
        if (!trim_white_space(character).empty())
            kept.append(character);
        at += character.size();
    }
    return kept;
}

// The JSON text that share text carries: base64, then raw DEFLATE of at most SHARE_JSON_LIMIT bytes of UTF-8.
Result<std::string> share_text_json(std::string_view encoded)
{
    // Share text that was wrapped, indented or split over lines still reads.
    const auto compressed = share_detail::base64url_decode(without_white_space(encoded));
    if (!compressed)
        return fail(damaged_text);
    auto json_text = share_detail::inflate_raw(*compressed, SHARE_JSON_LIMIT);
    if (!json_text)
        return fail(json_text.error() == share_detail::InflateFailure::TooLarge ? too_large : damaged_text);
    if (!is_valid_utf8(*json_text))
        return fail(damaged_text);
    return std::move(*json_text);
}

// Whether the parsed value announces a layout this version does not know: a "format" integer of 2 or more.
bool is_newer_format(const share_detail::ParsedShareJson& parsed)
{
    if (!parsed.value.is_object())
        return false;
    const auto format = parsed.value.find("format");
    if (format == parsed.value.end())
        return false;
    return (format->is_number_unsigned() && format->get<std::uint64_t>() >= 2) || parsed.format_is_huge_integer;
}

// A pack holds a file's sections two levels below its own root (in "groups", then in the group object), so this
// admits whatever a settings file can hold and nothing deeper than the codec can walk.
constexpr std::size_t max_pack_depth = keelcodec::max_depth + 2;

Result<SharePack> decode_share_json(std::string_view json_text)
{
    auto parsed = share_detail::parse_share_json(json_text, max_pack_depth);
    if (!parsed) {
        if (parsed.error() == share_detail::ShareJsonFailure::TooDeep)
            return fail("Share file is damaged: its settings are nested too deeply");
        return fail(not_a_share);
    }
    if (is_newer_format(*parsed))
        return fail("This share was made with a newer version of Corvel. Update to import it.");
    auto pack = share_detail::read_share_pack(std::move(parsed->value));
    if (!pack)
        return std::unexpected(std::move(pack.error()));
    return share_detail::keep_importable_groups(std::move(*pack));
}

} // namespace

Result<std::string> encode_share_text(const SharePack& pack)
{
    std::string json_text;
    try {
        json_text = share_pack_json(pack).dump();
    }
    catch (const Json::exception& fault) {
        return std::unexpected(std::string("Failed to build share: ") + fault.what());
    }
    const auto compressed = share_detail::deflate_raw(json_text);
    if (!compressed)
        return std::unexpected("Failed to compress share: " + compressed.error());
    return std::string(SHARE_TEXT_PREFIX) + share_detail::base64url_encode(*compressed);
}

Result<SharePack> decode_share_text(std::string_view text)
{
    if (share_detail::exceeds_share_input_limit(text))
        return fail(too_large);
    const std::string_view trimmed = trim_white_space(text);
    if (!trimmed.starts_with(SHARE_TEXT_PREFIX))
        return decode_share_json(trimmed);
    const auto json_text = share_text_json(trimmed.substr(SHARE_TEXT_PREFIX.size()));
    if (!json_text)
        return std::unexpected(json_text.error());
    return decode_share_json(*json_text);
}

} // namespace corvel_core
