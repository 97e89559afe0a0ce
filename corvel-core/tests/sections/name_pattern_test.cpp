/*
 * Checks the small pattern language that turns a drone group preset into a display name. A pattern
 * is parsed into literals, tokens in braces and optional sections in brackets; validation must
 * report the same errors as parsing, and rendering fills the tokens from the preset's name and
 * stats. Parsing and its messages are tested first, then rendering with built-in presets, and last
 * the number formatting with made-up stats.
 */
#include <corvel_core/sections/name_pattern.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <stdexcept>

namespace corvel_core {
namespace {

using Literal = PatternSegment::Literal;
using Token = PatternSegment::Token;
using Optional = PatternSegment::Optional;

// The catalog is held in a static because the returned reference points into it and has to outlive
// the call. An unknown id throws, so a mistyped id fails the test by name instead of dereferencing
// the end iterator.
const DroneGroupPreset& builtin(std::string_view id)
{
    static const auto presets = bundled_drone_catalog();
    const auto found = std::find_if(presets->begin(), presets->end(), [&](const auto& p) { return p.id == id; });
    if (found == presets->end())
        throw std::runtime_error("no built-in preset " + std::string(id));
    return *found;
}

// Calling error() on a result that holds a value is undefined, so an unexpected success is
// recorded as a failure and a default error is returned for the caller's comparison.
template <class T> PatternError error_of(const std::expected<T, PatternError>& result)
{
    EXPECT_FALSE(result);
    return result ? PatternError{} : result.error();
}

DroneGroupPreset with_stats(DroneStats stats)
{
    return DroneGroupPreset{"x", "X", DroneCategory::Light, 100, std::nullopt, {}, std::move(stats)};
}

// Sections hold their own list of segments, and literal text is split around the token: "[({dps}
// x)]" becomes "(", dps and " x)". An empty "[]" still counts as a segment, so "{name}[]" has two.
TEST(ParseNamePattern, SplitsLiteralsTokensAndSections)
{
    const auto parsed = parse_name_pattern("{name} - [({dps} x)][]{range}");
    ASSERT_TRUE(parsed);
    const std::vector<PatternSegment> expected = {
        {Token{"name"}}, {Literal{" - "}}, {Optional{{Literal{"("}, Token{"dps"}, Literal{" x)"}}}},
        {Optional{}},    {Token{"range"}},
    };
    EXPECT_EQ(*parsed, expected);
    EXPECT_EQ(parse_name_pattern("{name}[]")->size(), 2u);
    EXPECT_TRUE(validate_name_pattern("{name}"));
    EXPECT_TRUE(validate_name_pattern(DEFAULT_NAME_PATTERN));
    EXPECT_EQ(DEFAULT_NAME_PATTERN.size(), 66u);
}

// The check for a leading {name} comes before everything else, and neither a leading space nor
// another case passes it. After that the leftmost fault wins: in "{name}]{bogus}" the stray
// bracket is met before the unknown token. A token is judged only once its brace closes, so
// "{name}[ | {bogus" is unbalanced, not unknown. Inside braces a "[" is part of the token's name,
// and sections cannot be nested.
TEST(ParseNamePattern, ReportsTheFirstFaultFromTheLeft)
{
    const PatternError must_start{PatternError::MustStartWithName{}};
    const PatternError unbalanced{PatternError::UnbalancedBrackets{}};
    const auto unknown = [](std::string token) { return PatternError{PatternError::UnknownToken{std::move(token)}}; };
    const std::vector<std::pair<std::string, PatternError>> cases = {
        {"", must_start},
        {"name", must_start},
        {"x{name}", must_start},
        {" {name}", must_start},
        {"{Name}", must_start},
        {"{name}{Name}", unknown("Name")},
        {"{name}[ | {bogus}]", unknown("bogus")},
        {"{name}{ dps}", unknown(" dps")},
        {"{name}{[dps}", unknown("[dps")},
        {"{name}[ | {dps}", unbalanced},
        {"{name}] ", unbalanced},
        {"{name}[[{dps}]]", unbalanced},
        {"{name} {dps", unbalanced},
        {"{name}}", unbalanced},
        {"{name}[ | {bogus", unbalanced},
        {"{name}]{bogus}", unbalanced},
    };
    for (const auto& [pattern, error] : cases) {
        EXPECT_EQ(error_of(parse_name_pattern(pattern)), error) << pattern;
        EXPECT_EQ(error_of(validate_name_pattern(pattern)), error) << pattern;
    }
}

TEST(PatternError, MessagesAreTheWritersTexts)
{
    EXPECT_EQ(PatternError{PatternError::MustStartWithName{}}.message(), "The pattern must start with {name}");
    EXPECT_EQ(PatternError{PatternError::UnknownToken{"foo"}}.message(), "Unknown token {foo}");
    EXPECT_EQ(PatternError{PatternError::UnbalancedBrackets{}}.message(), "Unbalanced brackets or braces");
}

// The names of the built-in families with the default pattern; run again under a German locale, whose decimal
// comma must not leak into names.
void expect_default_names()
{
    // The rows differ in which values they have: Warden shows a range but no speed, and Salvage
    // Drone a speed alone. No " | " may be left behind where a value is missing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"acolyte", "Acolyte | EM | 87dps | 5.8km/s"},
        {"warden", "Warden | Kin | 231dps | 75k+42km"},
        {"light-ecm", "Light ECM | 1 jam | 4km/s"},
        {"salvage-drone", "Salvage Drone | 1.2km/s"},
        {"ice-harvesting-drone", "Ice Harvesting Drone | 4.9m3/s | 344m/s"},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(render_drone_group_name(builtin(id), DEFAULT_NAME_PATTERN), name) << id;
}

TEST(RenderDroneGroupName, BuiltInFamiliesWithTheDefaultPattern)
{
    expect_default_names();
}

TEST(RenderDroneGroupName, BuiltInFamiliesUnderAGermanLocale)
{
#ifdef _WIN32
    // MinGW's C++ library knows no locale but "C"; the C library's German locale is the one that could leak.
    const char* german_name = "German_Germany.1252";
    const auto previous_global = std::locale::global(std::locale::classic());
#else
    const char* german_name = "de_DE.UTF-8";
    std::locale german;
    try {
        german = std::locale(german_name);
    }
    catch (const std::runtime_error&) {
        // FAIL() returns from the test, so a machine without the locale reports a failure rather
        // than passing without having tested anything.
        FAIL() << "the de_DE.UTF-8 locale is missing (scripts/setup installs locales-all)";
    }
    const auto previous_global = std::locale::global(german);
#endif
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string previous_c = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, german_name), nullptr) << german_name;
    // Proves that the comma is in force; without it the names below would come out right for the
    // wrong reason.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    expect_default_names();
    std::setlocale(LC_ALL, previous_c.c_str());
    // Making a named locale global also sets the C locale to match, so this must be the last step
    // of the restore.
    std::locale::global(previous_global);
}

// One token without a value removes its whole section, so "[ {speed} or {dps}]" vanishes for
// Warden although it has a dps. A section without tokens stays. Outside a section a missing value
// becomes empty text, and the ends are then trimmed, Unicode spaces included: "{name} - {speed}"
// gives "Warden -". An invalid pattern such as "{name}}" falls back to the default one.
TEST(RenderDroneGroupName, SectionsDropWhenATokenHasNoValue)
{
    const auto& acolyte = builtin("acolyte");
    const auto& warden = builtin("warden");
    EXPECT_EQ(render_drone_group_name(acolyte, "{name}"), "Acolyte");
    EXPECT_EQ(render_drone_group_name(acolyte, "{name}[ {damage}][ {dps}][ {effect}]"), "Acolyte EM 87dps");
    EXPECT_EQ(render_drone_group_name(warden, "{name} - {speed}"), "Warden -");
    EXPECT_EQ(render_drone_group_name(warden, "{name}[]"), "Warden");
    EXPECT_EQ(render_drone_group_name(warden, "{name}[ (fixed)]"), "Warden (fixed)");
    EXPECT_EQ(render_drone_group_name(warden, "{name}[ {speed} or {dps}]"), "Warden");
    EXPECT_EQ(render_drone_group_name(warden, "{name}}"), render_drone_group_name(warden, DEFAULT_NAME_PATTERN));

    const auto nameless = DroneGroupPreset{"x", "", DroneCategory::Light, 100, std::nullopt, {}, {}};
    EXPECT_EQ(render_drone_group_name(nameless, "{name}[ | {dps}]{damage}[{range}]"), "");
    EXPECT_EQ(render_drone_group_name(with_stats({}), "{name}\u3000[{dps}] \u00a0"), "X");
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 1250 is 1.25 km, shown as 1.2. The
// unit is chosen before rounding, so 999.6 stays in metres and prints as 1000m/s. A trailing ".0"
// is left out, as in 4km/s. A falloff without an optimal gives no range at all, so its section
// drops.
TEST(RenderDroneGroupName, NumbersRoundToNearestWithTiesToEven)
{
    struct Case {
        DroneStats stats;
        std::string pattern;
        std::string name;
    };
    const std::vector<Case> cases = {
        {{.speed = 1238}, "{name} {speed}", "X 1.2km/s"},
        {{.speed = 4000}, "{name} {speed}", "X 4km/s"},
        {{.speed = 12345}, "{name} {speed}", "X 12.3km/s"},
        {{.speed = 999999}, "{name} {speed}", "X 1000km/s"},
        {{.speed = 999.6}, "{name} {speed}", "X 1000m/s"},
        {{.speed = 344.0}, "{name} {speed}", "X 344m/s"},
        {{.speed = 2.5}, "{name} {speed}", "X 2m/s"},
        {{.speed = 3.5}, "{name} {speed}", "X 4m/s"},
        {{.speed = 1250}, "{name} {speed}", "X 1.2km/s"},
        {{.speed = 10000}, "{name} {speed}", "X 10km/s"},
        {{.dps = 86.6}, "{name} {dps}", "X 87dps"},
        {{.dps = 0.5}, "{name} {dps}", "X 0dps"},
        {{.optimal = 75000, .falloff = 42000}, "{name} {range}", "X 75k+42km"},
        {{.optimal = 500}, "{name} {range}", "X 500m"},
        {{.falloff = 42000}, "{name}[ {range}]", "X"},
    };
    for (const auto& [stats, pattern, name] : cases)
        EXPECT_EQ(render_drone_group_name(with_stats(stats), pattern), name) << pattern;
}

} // namespace
} // namespace corvel_core
