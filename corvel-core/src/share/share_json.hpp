#pragma once

#include <corvel_core/settings/document.hpp>

#include <cstddef>
#include <expected>
#include <string_view>

namespace corvel_core::share_detail {

// A pack's JSON text as parsed, and whether its top-level "format" member was an integer too large for any
// number type (the parser keeps such a literal only as a double, which would hide that it is a newer format).
// Its implied moves are the JSON type's own, noexcept; the check follows a throw the JSON library cannot reach there.
struct ParsedShareJson { // NOLINT(bugprone-exception-escape)
    Json value;
    bool format_is_huge_integer = false;
};

enum class ShareJsonFailure {
    Syntax,  // not exactly one JSON value, a byte-order mark in front, or text that is not UTF-8
    TooDeep, // arrays and objects nested deeper than the limit
};

// Parses one JSON value (member order kept). Parsing stops as soon as the nesting passes `max_depth` levels
// (the top-level container is level 1), so a hostile text never builds a tree that recursive code cannot walk.
std::expected<ParsedShareJson, ShareJsonFailure> parse_share_json(std::string_view text, std::size_t max_depth);

} // namespace corvel_core::share_detail
