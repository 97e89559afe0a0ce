#include "keelcodec/json.hpp"

#include "json_depth.hpp"
#include "keelcodec/json_dom.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace keelcodec {
namespace {

// Deepest bracket nesting of JSON text, strings skipped. Invalid text may be miscounted; the parser then
// refuses it anyway.
std::size_t bracket_depth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            }
            else if (c == '"') {
                in_string = false;
            }
        }
        else if (c == '"') {
            in_string = true;
        }
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        }
        else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace

MarshalError too_deep()
{
    return MarshalError::invalid_json("nesting deeper than " + std::to_string(max_depth) + " levels");
}

std::expected<Json, MarshalError> parse_json_text(std::string_view text)
{
    // Walks over the parsed tree recurse once per level; refuse what would take them too deep.
    if (bracket_depth(text) > max_depth) {
        return std::unexpected(too_deep());
    }
    Json value;
    JsonDomBuilder builder(value, max_depth);
    if (!Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                         /*ignore_comments=*/false)) {
        return std::unexpected(builder.too_deep() ? too_deep() : MarshalError::invalid_json(builder.syntax_error()));
    }
    return value;
}

} // namespace keelcodec
