#pragma once

#include <corvel_core/support/json.hpp>

#include <keelcodec/json_dom.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace corvel_core {

// The bounds of every JSON text the library reads: Corvel's own files, share packs, and what it takes in from an
// archive (its manifest) or the web (the release feed, the drone catalog, the game's web services). The largest of
// ours holds some hundred KB; 16 MiB parses in a fraction of a second and some hundred MB.
inline constexpr std::uintmax_t max_json_text_size = std::uintmax_t{16} << 20;
// Walks over a parsed tree recurse once per level; none of these texts nests anywhere near this deep, while a
// hostile one of a few MB could nest millions of levels and take gigabytes as a tree.
inline constexpr std::size_t max_json_nesting = 512;

struct JsonRefusal {
    enum class Kind {
        TooLarge, // longer than the size bound: nothing of it was parsed
        TooDeep,  // containers nested deeper than the builder's bound: parsing stopped there
        Syntax,   // not exactly one JSON value, a byte-order mark in front, or text that is not UTF-8
    };
    Kind kind = Kind::Syntax;
    std::string reason; // "text is larger than 16 MiB", "nesting deeper than 512 levels", or the parser's message
};

// Why `text` is refused before parsing: longer than `max_size`, or beginning with a byte-order mark (which the
// parser would skip silently; none of these texts has one). Absent when it may be parsed.
std::optional<JsonRefusal> refuse_unparsed(std::string_view text, std::uintmax_t max_size);

// Why a parse that the builder followed ended early; nothing when it was `complete`.
std::expected<void, JsonRefusal> parse_outcome(bool complete, const keelcodec::JsonDomBuilder& builder);

// Parses `text`, exactly one JSON value with white space around it allowed, into the root of `builder` (whose own
// bound of nesting applies). Text longer than `max_size` is refused before any of it is read. The builder is taken
// as its own type, since the parser calls the event methods of the type it is given and a derived builder may hide
// some of them.
template <class Builder>
std::expected<void, JsonRefusal> parse_json_into(std::string_view text, Builder& builder,
                                                 std::uintmax_t max_size = max_json_text_size)
{
    if (auto refusal = refuse_unparsed(text, max_size))
        return std::unexpected(std::move(*refusal));
    const bool complete = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                          /*strict=*/true, /*ignore_comments=*/false);
    return parse_outcome(complete, builder);
}

// parse_json_into a tree of at most max_json_nesting levels, watched by nothing. A member name given twice in one
// object keeps the place of its first and the value of its last.
std::expected<Json, JsonRefusal> parse_json(std::string_view text);

} // namespace corvel_core
