/*
 * Holds the steps around a JSON parse: refusing text beforehand, and turning the builder's state
 * into a refusal afterwards. parse_json_into runs both around the parser, and parse_json supplies
 * it with a plain builder.
 */
#include "support/json_parse.hpp"

namespace corvel_core {

std::optional<JsonRefusal> refuse_unparsed(std::string_view text, std::uintmax_t max_size)
{
    // A text of exactly max_size bytes passes. The shift turns bytes into whole MiB for the
    // message, so 16777216 reads as 16.
    if (text.size() > max_size)
        return JsonRefusal{JsonRefusal::Kind::TooLarge,
                           "text is larger than " + std::to_string(max_size >> 20) + " MiB"};
    if (text.starts_with("\xEF\xBB\xBF"))
        return JsonRefusal{JsonRefusal::Kind::Syntax, "a byte-order mark before the JSON text"};
    return std::nullopt;
}

std::expected<void, JsonRefusal> parse_outcome(bool complete, const keelcodec::JsonDomBuilder& builder)
{
    // Tested first, since a parse stopped for depth is incomplete too.
    if (builder.too_deep())
        return std::unexpected(JsonRefusal{JsonRefusal::Kind::TooDeep,
                                           "nesting deeper than " + std::to_string(builder.max_depth()) + " levels"});
    if (!complete)
        return std::unexpected(JsonRefusal{JsonRefusal::Kind::Syntax, builder.syntax_error()});
    return {};
}

std::expected<Json, JsonRefusal> parse_json(std::string_view text)
{
    Json value;
    keelcodec::JsonDomBuilder builder(value, max_json_nesting);
    if (auto parsed = parse_json_into(text, builder); !parsed)
        return std::unexpected(std::move(parsed.error()));
    return value;
}

} // namespace corvel_core
