/*
 * Calls the wizard's rule functions directly, with small hand-made presets where a limit must be
 * met exactly and with the built-in catalog where the real names matter.
 */
#include "drone_groups/drone_groups_rules.hpp"
#include "i18n/i18n.hpp"

#include <corvel_core/sections/catalog.hpp>

#include <gtest/gtest.h>

// The drone groups wizard's rules that need no widget: sizes, columns, removed families, styles and the pattern's
// status line.
namespace corvel::drone_groups {
namespace {

using corvel_core::DroneCategory;
using corvel_core::DroneGroupPreset;

// A preset with only what the rules under test read; its stats stay at their defaults unless a
// test sets them.
DroneGroupPreset preset(std::string id, std::string name, DroneCategory category = DroneCategory::Light)
{
    DroneGroupPreset made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.category = category;
    return made;
}

TEST(DroneGroupsRules, BodyHeightFollowsTheWindowWithinItsLimits)
{
    // The pairs fit the window height less 300, held between 280 and 720: 800 gives 500, 500 would
    // give 200 and so gets 280, while 580 and 1020 land exactly on the limits.
    for (const auto& [viewport, body] : {std::pair{500, 280}, {800, 500}, {1200, 720}, {580, 280}, {1020, 720}})
        EXPECT_EQ(body_height(viewport), body) << viewport;
}

TEST(DroneGroupsRules, ALongFamilyNameMakesItsCategoryThreeColumnsWide)
{
    // A name of 18 still fits four columns and one of 19 does not. The accented name gets three
    // columns with only 10 characters, so the length is counted in bytes.
    const Presets presets{preset("a", std::string(18, 'x')), preset("b", std::string(19, 'x'), DroneCategory::Heavy),
                          preset("c", "Éééééééééé", DroneCategory::Sentry)}; // 10 characters, 20 bytes
    EXPECT_EQ(column_count(presets_of(presets, DroneCategory::Light)), 4);
    EXPECT_EQ(column_count(presets_of(presets, DroneCategory::Heavy)), 3);
    EXPECT_EQ(column_count(presets_of(presets, DroneCategory::Sentry)), 3);
    // No preset is in this category, and an empty one keeps four columns.
    EXPECT_EQ(column_count(presets_of(presets, DroneCategory::Special)), 4);

    // The built-in catalog: light to special (Gecko alone) fit four to a row; ewar, logistics and industry, with
    // their long family names, three.
    const auto catalog = corvel_core::bundled_drone_catalog();
    for (const auto& [category, word] : CATEGORIES) {
        const bool long_names = category == DroneCategory::Ewar || category == DroneCategory::Logistics ||
                                category == DroneCategory::Industry;
        EXPECT_EQ(column_count(presets_of(*catalog, category)), long_names ? 3 : 4) << word;
    }
}

TEST(DroneGroupsRules, RemovedFamiliesAreThoseTheFileHasAndTheSaveDrops)
{
    const Presets presets{preset("hobgoblin", "Hobgoblin"), preset("garde", "Garde", DroneCategory::Sentry),
                          preset("warden", "Warden", DroneCategory::Sentry)};
    // Garde is on file but not ticked, so it is removed. Hobgoblin is in both sets, Warden is only
    // ticked, and "gone" matches no preset, so none of these is listed.
    const auto removed = removed_presets(presets, {"garde", "hobgoblin", "gone"}, {"hobgoblin", "warden"});
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->id, "garde");
    EXPECT_TRUE(removed_presets(presets, {}, {}).empty());
    // Only ticks within the category count: Hobgoblin is not a sentry here and "gone" is unknown,
    // which leaves Garde.
    EXPECT_EQ(ticked_count(presets_of(presets, DroneCategory::Sentry), {"garde", "hobgoblin", "gone"}), 1u);
}

// The result is null when no style matches. One part missing or one trailing space is enough for
// that, so the text is compared untrimmed.
TEST(DroneGroupsRules, AStyleIsActiveOnlyForItsExactPattern)
{
    EXPECT_EQ(active_style(corvel_core::DEFAULT_NAME_PATTERN)->key, "detailed");
    EXPECT_EQ(active_style("{name}")->key, "plain");
    EXPECT_EQ(active_style("{name}[ {damage}][ {dps}][ {effect}]")->key, "compact");
    EXPECT_EQ(active_style("{name}[ {damage}][ {dps}]"), nullptr);
    EXPECT_EQ(active_style("{name} "), nullptr);
}

TEST(DroneGroupsRules, StatusLineShowsTheSamplesOrThePatternsFault)
{
    const auto catalog = corvel_core::bundled_drone_catalog();
    // The status line takes the validator's verdict along with the pattern, so both must come from
    // the same text.
    const auto status = [&](std::string_view pattern) {
        return pattern_status(*catalog, pattern, corvel_core::validate_name_pattern(pattern)).toStdString();
    };
    EXPECT_EQ(status("{name}"), "Hobgoblin   \u00B7   Garde   \u00B7   Light ECM");
    struct Case {
        std::string_view pattern;
        QString message;
    };
    // Grouped by fault: first a pattern that does not begin with exactly "{name}", then unknown
    // tokens, then brackets. Letter case counts, so "{Name}" and "{Dps}" fail. A bracket inside
    // braces belongs to the token, as in "a[b", while "{dps" is a bracket fault because it never
    // closes.
    const std::vector<Case> cases = {
        {"", translate("droneGroups.patternStart")},
        {"{nam", translate("droneGroups.patternStart")},
        {"{Name} x", translate("droneGroups.patternStart")},
        {"{name}{foo}", translate("droneGroups.patternToken", {{"token", "foo"}})},
        {"{name}{Dps}", translate("droneGroups.patternToken", {{"token", "Dps"}})},
        {"{name}{}", translate("droneGroups.patternToken", {{"token", ""}})},
        {"{name}{a[b}", translate("droneGroups.patternToken", {{"token", "a[b"}})},
        {"{name}[ [x]]", translate("droneGroups.patternBrackets")},
        {"{name}]", translate("droneGroups.patternBrackets")},
        {"{name}}", translate("droneGroups.patternBrackets")},
        {"{name}{dps", translate("droneGroups.patternBrackets")},
        {"{name}[ {dps}", translate("droneGroups.patternBrackets")},
    };
    for (const auto& [pattern, message] : cases)
        EXPECT_EQ(QString::fromStdString(status(pattern)), message) << pattern;
    // The cases above compare one translation with another, so this one spells out the text to
    // prove that the token is filled in.
    EXPECT_EQ(translate("droneGroups.patternToken", {{"token", "foo"}}), QStringLiteral("Unknown token {foo}."));
}

// The first preset has both values and shows the damage, the second has only an effect, and the
// third has neither and gives an empty text.
TEST(DroneGroupsRules, TileDetailIsTheDamageTypeElseTheEffect)
{
    auto combat = preset("a", "A");
    combat.stats.damage = "Therm";
    combat.stats.effect = "x";
    auto support = preset("b", "B");
    support.stats.effect = "1.3m3/s";
    EXPECT_EQ(tile_detail(combat), QStringLiteral("Therm"));
    EXPECT_EQ(tile_detail(support), QStringLiteral("1.3m3/s"));
    EXPECT_EQ(tile_detail(preset("c", "C")), QString());
}

} // namespace
} // namespace corvel::drone_groups
