#pragma once

#include <corvel_core/sections/catalog.hpp>

#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvel_core {

// The pattern drone groups are named with unless the user chose another.
inline constexpr std::string_view DEFAULT_NAME_PATTERN =
    "{name}[ | {damage}][ | {dps}][ | {effect}][ | {speed}][ | {range}]";

// One piece of a parsed naming pattern.
struct PatternSegment {
    struct Literal {
        std::string text; // never empty
        bool operator==(const Literal&) const = default;
    };
    struct Token {
        std::string name; // name, damage, dps, speed, range or effect
        bool operator==(const Token&) const = default;
    };
    // A bracketed section: dropped from a name when one of its tokens has no value.
    struct Optional {
        std::vector<std::variant<Literal, Token>> segments;
        bool operator==(const Optional&) const = default;
    };

    std::variant<Literal, Token, Optional> value;
    bool operator==(const PatternSegment&) const = default;
};

// Why a naming pattern does not parse.
struct PatternError {
    struct MustStartWithName {
        bool operator==(const MustStartWithName&) const = default;
    };
    struct UnknownToken {
        std::string token; // the text between the braces
        bool operator==(const UnknownToken&) const = default;
    };
    struct UnbalancedBrackets {
        bool operator==(const UnbalancedBrackets&) const = default;
    };

    std::variant<MustStartWithName, UnknownToken, UnbalancedBrackets> value;
    bool operator==(const PatternError&) const = default;

    // "The pattern must start with {name}", "Unknown token {<token>}" or "Unbalanced brackets or braces".
    std::string message() const;
};

// The segments of a pattern, or the first fault met scanning from the left.
std::expected<std::vector<PatternSegment>, PatternError> parse_name_pattern(std::string_view pattern);

// Nothing when the pattern parses, else its PatternError.
std::expected<void, PatternError> validate_name_pattern(std::string_view pattern);

// The group name of a preset under a pattern (DEFAULT_NAME_PATTERN when `pattern` does not parse), trimmed of
// white space at both ends. Numbers use '.' whatever the locale.
std::string render_drone_group_name(const DroneGroupPreset& preset, std::string_view pattern);

} // namespace corvel_core
