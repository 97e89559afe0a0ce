#include "formation_editor/presets.hpp"
#include "formation_editor/units.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace corvel::formation_editor {
namespace {

TEST(FormationUnits, ParseDistance)
{
    const struct {
        const char* text;
        std::optional<double> km;
    } cases[] = {
        {"1,000", 1000},
        {"1 000", 1000},
        {"1_000", 1000},
        {"1,5", 15}, // a comma is never a decimal separator
        {"2.5 AU", 2.5 * AU_KM},
        {"2.5au", 2.5 * AU_KM},
        {"2.5 Au", 2.5 * AU_KM},
        {"500m", 0.5},
        {"500 M", 0.5},
        {"12 KM", 12},
        {"-3", -3},
        {"+4", 4},
        {".5", 0.5},
        {"5.", 5},
        {"1e3km", 1000},
        {"2E-3 km", 0.002},
        {"0", 0},
        {"km", std::nullopt},
        {"au", std::nullopt},
        {"m", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"5mm", std::nullopt},
        {"\t5", std::nullopt},
        {"1e301 AU", std::nullopt}, // overflows to infinity
        {"1e400", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"5 ly", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const auto& [text, km] : cases)
        EXPECT_EQ(parse_distance(QString::fromUtf8(text)), km) << text;
}

TEST(FormationUnits, ParseNumberText)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"  45 ", 45},         {"2E1", 20},        {"-0.5", -0.5},         {"1,5", std::nullopt},
        {"45°", std::nullopt}, {"", std::nullopt}, {"12km", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parse_number_text(QString::fromUtf8(text)), value) << text;
}

TEST(FormationUnits, FormatDistance)
{
    const struct {
        double km;
        const char* text;
    } cases[] = {
        {0.4, "0 km"},
        {999, "999 km"},
        {999.5, "1,000 km"},
        {1234567, "1,234,567 km"},
        {-1234, "-1,234 km"},
        {1495978.706, "1,495,979 km"},
        {1495978.707, "0.01 AU"},
        {149597870.7, "1.00 AU"},
        {1e12, "6684.59 AU"},
        {std::numeric_limits<double>::quiet_NaN(), "0 km"},
        {-std::numeric_limits<double>::infinity(), "-9,223,372,036,854,775,808 km"},
    };
    for (const auto& [km, text] : cases)
        EXPECT_EQ(format_distance(km), QString::fromUtf8(text)) << km;
}

TEST(FormationUnits, FormatNumber)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234567, "1234567"},
        {-5, "-5"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {0.125, "0.125"},
        {0.25, "0.25"},
        {32, "32"},
        {3.14159, "3.142"},
        {1.23456, "1.235"},
        {2.0004, "2"},
        {0.0004, "0"},
        {-0.0004, "-0"},
        {1e15, "1000000000000000"},
        {1e16, "10000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(format_number(value), QString::fromUtf8(text)) << value;
}

TEST(FormationUnits, ConversionsBetweenFileAndEditorUnits)
{
    const std::vector<corvel_core::StoredFormation> stored{
        {"  Wide ", {{250000, -1000, 500, 32 * METRES_PER_AU}}, 7},
        {"Empty", {}, 9},
    };
    const auto formations = formations_from_stored(stored);
    ASSERT_EQ(formations.size(), 2u);
    EXPECT_EQ(formations[0].name, "  Wide ");                                  // kept as stored
    EXPECT_EQ(formations[0].probes, (std::vector<Probe>{{250, -1, 0.5, 32}})); // exactly 32 AU
    EXPECT_TRUE(formations[1].probes.empty());

    const auto written = formation_to_stored({"  Wide ", {{1, 2, 3, 1}}}, 4);
    EXPECT_EQ(written.name, "Wide");
    EXPECT_EQ(written.id, 4);
    EXPECT_EQ(written.probes, (std::vector<Probe>{{1000, 2000, 3000, METRES_PER_AU}}));
    EXPECT_EQ(formation_to_stored({" \t ", {}}, 0).name, "Formation 1");
    EXPECT_EQ(formation_to_stored({"", {}}, 5).name, "Formation 6");
    EXPECT_TRUE(formation_to_stored({"Empty", {}}, 0).probes.empty());
}

std::vector<std::uint64_t> bits_of(const std::vector<Probe>& probes)
{
    std::vector<std::uint64_t> bits;
    for (const auto& probe : probes)
        for (const double value : {probe.x, probe.y, probe.z, probe.range})
            bits.push_back(std::bit_cast<std::uint64_t>(value));
    return bits;
}

// Metres to km and back can miss a value by one unit in its last place (1001 m would come back as
// 1000.9999999999999): a value still as read goes back with the metres it was read from, bit for bit, wherever its
// formation went; only a changed one is converted.
TEST(FormationUnits, ValuesAsReadAreWrittenBackWithTheirOwnBits)
{
    const std::vector<Probe> read{{1001, -2002, 3003.5, 1000000004}, {2007, 1003, -0.0, 32 * METRES_PER_AU}};
    auto formations = formations_from_stored({{"Odd", read, 3}});
    ASSERT_EQ(formations[0].probes[0].x, 1.001);
    const auto copy = formations[0];
    EXPECT_EQ(bits_of(formation_to_stored(copy, 5).probes), bits_of(read));

    formations[0].probes[1].x = 2.5;
    formations[0].probes.push_back({1.001, 0, 0, 1});
    auto expected = read;
    expected[1].x = 2500;
    expected.push_back({1.001 * METRES_PER_KM, 0, 0, METRES_PER_AU});
    EXPECT_EQ(bits_of(formation_to_stored(formations[0], 0).probes), bits_of(expected));
}

TEST(FormationPresets, EightBalancedProbesAt32Au)
{
    std::vector<FormationPreset> all(FORMATION_PRESETS.begin(), FORMATION_PRESETS.end());
    all.insert(all.end(), DIRECTIONAL_PRESETS.begin(), DIRECTIONAL_PRESETS.end());
    for (const auto& preset : all) {
        const auto probes = preset.generator();
        ASSERT_EQ(probes.size(), 8u) << preset.id;
        double x = 0, y = 0, z = 0;
        for (const auto& probe : probes) {
            EXPECT_EQ(probe.range, 32.0) << preset.id;
            x += probe.x;
            y += probe.y;
            z += probe.z;
        }
        EXPECT_EQ(x, 0.0) << preset.id;
        EXPECT_EQ(y, 0.0) << preset.id;
        EXPECT_EQ(z, 0.0) << preset.id;
    }
}

TEST(FormationPresets, DirectionalLinesPointTheNamedWay)
{
    const struct {
        const FormationPreset& preset;
        Axis axis;
        double sign;
    } cases[] = {
        {DIRECTIONAL_PRESETS[0], Axis::Z, 1}, {DIRECTIONAL_PRESETS[1], Axis::Z, -1},
        {DIRECTIONAL_PRESETS[2], Axis::X, 1}, {DIRECTIONAL_PRESETS[3], Axis::X, -1},
        {DIRECTIONAL_PRESETS[4], Axis::Y, 1}, {DIRECTIONAL_PRESETS[5], Axis::Y, -1},
    };
    for (const auto& [preset, axis, sign] : cases) {
        const auto probes = preset.generator();
        EXPECT_EQ(coordinate(probes[0], axis), 200 * sign) << preset.id;
        EXPECT_EQ(coordinate(probes[6], axis), 1400 * sign) << preset.id;
        EXPECT_EQ(coordinate(probes[7], axis), -5600 * sign) << preset.id;
        for (const auto& probe : probes)
            EXPECT_EQ(std::abs(probe.x) + std::abs(probe.y) + std::abs(probe.z), std::abs(coordinate(probe, axis)))
                << preset.id << ": off its axis";
    }
    EXPECT_EQ(preset_drifter()[0], (Probe{11000, 3400, 0, 32}));
    EXPECT_EQ(preset_pinpoint()[7], (Probe{0, -1000, 0, 32}));
}

} // namespace
} // namespace corvel::formation_editor
