/*
 * Builds drone group names from patterns of literal text, {tokens} and [optional sections]. The
 * parser turns a pattern into a flat list of segments, in which a section holds its own literals
 * and tokens. Validation runs the same parser and drops the segments, so it accepts just what
 * rendering can use. Rendering looks up each token in the preset and trims the finished name.
 */
#include <corvel_core/sections/name_pattern.hpp>

#include "support/utf8.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace corvel_core {

namespace {

using Literal = PatternSegment::Literal;
using Token = PatternSegment::Token;
using Optional = PatternSegment::Optional;

// token_value treats a token it has no branch for as the range, so a name added here needs its own
// branch there.
constexpr std::array<std::string_view, 6> token_names{"name", "damage", "dps", "speed", "range", "effect"};

// `value` written with `precision` fraction digits, rounded to nearest with ties to even on the exact binary value.
std::string fixed(double value, int precision)
{
    std::array<char, 400> buffer{}; // enough for any double in fixed notation
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    // to_chars writes no terminating zero; the end of the text is the returned pointer.
    return std::string(buffer.data(), written.ptr);
}

// 1238 gives "1.2k", 4000 gives "4k", 344 gives "344".
std::string stat_number_text(double value)
{
    // Written as a negated test so that NaN takes this branch too.
    if (!(value >= 1000))
        return fixed(value, 0);
    // The one fraction digit is followed only by the "k", so ".0k" can only stand at the end.
    std::string text = fixed(value / 1000, 1);
    // Checked on the rounded text, not on the value: 1960 becomes 1.96, then "2.0", and ends as
    // "2k".
    if (text.ends_with(".0"))
        text.resize(text.size() - 2);
    return text + "k";
}

// An empty result means the preset lacks the stat. render_drone_group_name decides what that does
// to the name.
std::optional<std::string> token_value(const DroneGroupPreset& preset, std::string_view token)
{
    const DroneStats& stats = preset.stats;
    if (token == "name")
        return preset.name;
    if (token == "damage")
        return stats.damage;
    if (token == "effect")
        return stats.effect;
    if (token == "dps")
        return stats.dps ? std::optional(fixed(*stats.dps, 0) + "dps") : std::nullopt;
    if (token == "speed")
        return stats.speed ? std::optional(stat_number_text(*stats.speed) + "m/s") : std::nullopt;
    // A falloff without an optimal range gives no value at all.
    if (!stats.optimal) // range
        return std::nullopt;
    if (!stats.falloff)
        return stat_number_text(*stats.optimal) + "m";
    // An optimal of 1500 with a falloff of 300 gives "1.5k+300m".
    return stat_number_text(*stats.optimal) + "+" + stat_number_text(*stats.falloff) + "m";
}

} // namespace

std::string PatternError::message() const
{
    if (const auto* unknown = std::get_if<UnknownToken>(&value))
        return "Unknown token {" + unknown->token + "}";
    if (std::holds_alternative<MustStartWithName>(value))
        return "The pattern must start with {name}";
    return "Unbalanced brackets or braces";
}

// Every special character of a pattern is ASCII and UTF-8 never reuses ASCII bytes inside a longer character, so
// walking bytes reads the pattern character by character.
std::expected<std::vector<PatternSegment>, PatternError> parse_name_pattern(std::string_view pattern)
{
    // Also refuses an empty pattern and one with a space before the token, so a parsed pattern has
    // at least one segment.
    if (!pattern.starts_with("{name}"))
        return std::unexpected(PatternError{PatternError::MustStartWithName{}});
    const auto unbalanced = std::unexpected(PatternError{PatternError::UnbalancedBrackets{}});

    std::vector<PatternSegment> result;
    // Holds a value exactly while the walk is between '[' and ']', which is how nesting and a
    // stray ']' are noticed.
    std::optional<Optional> section;
    std::string literal;
    // Must run before a token is added or a section opens or closes, otherwise the pending text
    // would land after it or on the wrong side of the bracket.
    const auto flush_literal = [&] {
        if (literal.empty())
            return;
        if (section)
            section->segments.emplace_back(Literal{std::move(literal)});
        else
            result.push_back({Literal{std::move(literal)}});
        // A moved-from string has an unspecified value, so it is cleared before the next text is
        // collected.
        literal.clear();
    };

    for (std::size_t at = 0; at < pattern.size(); ++at) {
        switch (const char c = pattern[at]) {
        case '[':
            if (section)
                return unbalanced;
            flush_literal();
            section.emplace();
            break;
        case ']':
            if (!section)
                return unbalanced;
            flush_literal();
            result.push_back({std::move(*section)});
            // Moving the content out leaves the optional engaged; without the reset the next '['
            // would count as nested.
            section.reset();
            break;
        case '{': {
            flush_literal();
            // Everything up to the next '}' is the token name, brackets included: "{a[b}" is an
            // unknown token, not an unbalanced bracket.
            const auto close = pattern.find('}', at + 1);
            if (close == std::string_view::npos)
                return unbalanced;
            const auto name = pattern.substr(at + 1, close - at - 1);
            if (std::find(token_names.begin(), token_names.end(), name) == token_names.end())
                return std::unexpected(PatternError{PatternError::UnknownToken{std::string(name)}});
            if (section)
                section->segments.emplace_back(Token{std::string(name)});
            else
                result.push_back({Token{std::string(name)}});
            // The loop's own increment then steps past the brace: for a leading "{name}" this sets
            // 5 and reading goes on at 6.
            at = close;
            break;
        }
        case '}':
            // Braces that close a token are skipped above, so one seen here has no partner.
            return unbalanced;
        default:
            literal.push_back(c);
        }
    }
    if (section)
        return unbalanced;
    flush_literal();
    return result;
}

std::expected<void, PatternError> validate_name_pattern(std::string_view pattern)
{
    auto parsed = parse_name_pattern(pattern);
    if (!parsed)
        return std::unexpected(std::move(parsed.error()));
    return {};
}

std::string render_drone_group_name(const DroneGroupPreset& preset, std::string_view pattern)
{
    auto segments = parse_name_pattern(pattern);
    // An invalid pattern falls back to the default. The result is dereferenced without another
    // check, so DEFAULT_NAME_PATTERN has to stay parsable.
    if (!segments)
        segments = parse_name_pattern(DEFAULT_NAME_PATTERN);

    std::string name;
    for (const auto& segment : *segments) {
        if (const auto* literal = std::get_if<Literal>(&segment.value)) {
            name += literal->text;
        }
        else if (const auto* token = std::get_if<Token>(&segment.value)) {
            // Outside brackets a missing value becomes empty text and the literals around it stay.
            name += token_value(preset, token->name).value_or("");
        }
        else {
            // Collected apart from the name, so that one missing value drops the whole section
            // with its literals: "{name}[ ({dps})]" without a dps gives the name alone.
            std::string section;
            bool complete = true;
            for (const auto& part : std::get<Optional>(segment.value).segments) {
                if (const auto* inner = std::get_if<Literal>(&part)) {
                    section += inner->text;
                }
                else if (auto value = token_value(preset, std::get<Token>(part).name)) {
                    section += *value;
                }
                else {
                    complete = false;
                    break;
                }
            }
            if (complete)
                name += section;
        }
    }
    // A missing last token can leave a space behind, as in "{name} {dps}". The trimmed text is
    // copied because `name` ends with this call.
    return std::string(trim_white_space(name));
}

} // namespace corvel_core
