/*
 * Checks the parsing of the drone and confirmation catalogs, the content of their built-in
 * documents, and the process-wide current drone catalog. The parse tests feed small JSON documents
 * to the same parsers that read the built-in ones, so what they pin about errors and defaults
 * holds for both. Parsing yields a build number with a shared list of items, or an error text. The
 * offer tests skip parsing: they make one-preset catalogs whose id tells which offer is current,
 * then read it back through `bundled_drone_catalog`. That current copy is state shared across a
 * process, so the order of reads and offers inside such a test matters.
 */
#include <corvel_core/sections/catalog.hpp>

#include "corvel-core/tests/testing/fresh_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace corvel_core {
namespace {

using corvel_core::testing::in_fresh_process;

// The parsed built-in catalog must carry exactly this build, and the offer tests count up and down
// from it. If the built-in document changes its build, this constant has to change with it.
constexpr std::uint64_t builtin_drone_build = 3632936;

// A drone catalog document with one preset; `preset_fields` replaces the preset's members after "id".
std::string drone_document(std::string_view top, std::string_view preset_fields = R"("name": "Hornet",
    "category": "light", "group_id": 100, "members": ["Hornet I"], "stats": {})")
{
    // `top` is joined directly to the "presets" key, so a non-empty `top` has to end with a comma.
    // `"schema": 1, ` becomes `{"schema": 1, "presets": [{"id": "hornet", ...}]}`. A comma already
    // follows the id, so `preset_fields` must hold at least one member.
    return std::string("{") + std::string(top) + R"("presets": [{"id": "hornet", )" + std::string(preset_fields) +
           "}]}";
}

// The result refers into `presets`, so it is valid only while that vector lives.
const DroneGroupPreset& preset(const std::vector<DroneGroupPreset>& presets, std::string_view id)
{
    const auto found = std::find_if(presets.begin(), presets.end(), [&](const auto& p) { return p.id == id; });
    EXPECT_NE(found, presets.end()) << id;
    return *found;
}

TEST(BuiltInCatalogs, DroneCatalogHoldsTheKnownFamiliesInCategoryOrder)
{
    const auto parsed = parse_drone_catalog(DRONE_CATALOG_SPEC, DRONE_CATALOG_SPEC.builtin());
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->build, builtin_drone_build);
    const auto& presets = *parsed->items;
    EXPECT_EQ(presets.front().id, "acolyte");
    EXPECT_EQ(presets.back().id, "ice-harvesting-drone");
    // Compares enumerators, so the declaration order of `DroneCategory` is the order the list must
    // follow. Presets of one category may stand side by side, since equal neighbours count as
    // sorted.
    EXPECT_TRUE(std::is_sorted(presets.begin(), presets.end(),
                               [](const auto& a, const auto& b) { return a.category < b.category; }));
    std::vector<std::string> ids;
    for (const auto& p : presets) {
        EXPECT_FALSE(p.members.empty()) << p.id;
        EXPECT_TRUE(p.type_id) << p.id;
        ids.push_back(p.id);
    }
    // `adjacent_find` sees only neighbouring duplicates, hence the sort. It works on copied ids
    // and leaves the catalog's own order alone for the index checks below.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "preset ids are unique";

    // Pins the order inside the light category, which the category check above cannot see: indexes
    // 0 to 3 must be exactly these ids.
    const std::vector<std::string> light = {"acolyte", "hobgoblin", "hornet", "warrior"};
    for (std::size_t i = 0; i < light.size(); ++i) {
        EXPECT_EQ(presets[i].id, light[i]);
        EXPECT_EQ(presets[i].category, DroneCategory::Light);
    }

    // Compares whole records, so a change in any compared field shows up. Empty braces in the
    // stats mean that the value is absent, not zero: this preset has 86.6 as its dps and no
    // optimal.
    EXPECT_EQ(preset(presets, "acolyte"), (DroneGroupPreset{"acolyte",
                                                            "Acolyte",
                                                            DroneCategory::Light,
                                                            100,
                                                            2205,
                                                            {"Acolyte I", "Acolyte II", "'Integrated' Acolyte",
                                                             "'Augmented' Acolyte", "Imperial Navy Acolyte"},
                                                            {"EM", 86.6, 5775.0, {}, {}, {}}}));
    // The opposite pattern to the light drone: the optimal (75000) and the value after it are set,
    // while the third value is absent.
    EXPECT_EQ(preset(presets, "warden"), (DroneGroupPreset{"warden",
                                                           "Warden",
                                                           DroneCategory::Sentry,
                                                           100,
                                                           28209,
                                                           {"Warden I", "Warden II", "Caldari Navy Warden"},
                                                           {"Kin", 231.0, {}, 75000.0, 42000.0, {}}}));
    // A preset without damage or dps, whose effect is free text instead of a number.
    EXPECT_EQ(preset(presets, "light-ecm"), (DroneGroupPreset{"light-ecm",
                                                              "Light ECM",
                                                              DroneCategory::Ewar,
                                                              639,
                                                              23707,
                                                              {"Hornet EC-300", "Inshore EC-300-I"},
                                                              {{}, {}, 4000.0, {}, {}, "1 jam"}}));
    EXPECT_EQ(preset(presets, "salvage-drone"),
              (DroneGroupPreset{"salvage-drone",
                                "Salvage Drone",
                                DroneCategory::Industry,
                                1159,
                                55760,
                                {"Salvage Drone I", "Salvage Drone II", "'Dunk' Salvage Drone"},
                                {{}, {}, 1238.0, {}, {}, {}}}));
    EXPECT_EQ(preset(presets, "light-armor-maintenance-bot").stats.effect, "17.5hp/5s");
    EXPECT_EQ(preset(presets, "ice-harvesting-drone").stats, (DroneStats{{}, {}, 344.0, {}, {}, "4.9m3/s"}));
}

TEST(BuiltInCatalogs, ConfirmationCatalogHoldsTheKnownDialogsInKeyOrder)
{
    const auto parsed = parse_confirmation_catalog(CONFIRMATION_CATALOG_SPEC, CONFIRMATION_CATALOG_SPEC.builtin());
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->build, 3662168u);
    const auto& dialogs = *parsed->items;
    // This check lets equal neighbours pass, so the next one is needed to rule out duplicate keys.
    // Because the list is already in key order, duplicates would be adjacent and no sorted copy is
    // needed.
    EXPECT_TRUE(
        std::is_sorted(dialogs.begin(), dialogs.end(), [](const auto& a, const auto& b) { return a.key < b.key; }));
    EXPECT_EQ(
        std::adjacent_find(dialogs.begin(), dialogs.end(), [](const auto& a, const auto& b) { return a.key == b.key; }),
        dialogs.end());
    // The dialogs of the current client build plus three long-known ones; answers are the game's own:
    // 6 = Yes, 1 = OK, 7 = No (the two character recustomization questions).
    EXPECT_EQ(dialogs.size(), 172u);
    // 144 of 172 dialogs have an answer, which leaves 28 without one. For those,
    // `write_confirmations` has no catalog answer to store when a dialog is newly suppressed.
    EXPECT_EQ(std::count_if(dialogs.begin(), dialogs.end(), [](const auto& d) { return d.answer.has_value(); }), 144);
    for (const auto& dialog : dialogs) {
        EXPECT_TRUE(dialog.title.contains("en") && dialog.title.contains("zh")) << dialog.key;
        // The `!dialog.answer` test comes first so that an absent answer is accepted and never
        // dereferenced.
        EXPECT_TRUE(!dialog.answer || *dialog.answer == 6 || *dialog.answer == 1 || *dialog.answer == 7) << dialog.key;
    }
    // Returns a copy of the dialog, since a lambda without a stated return type drops the
    // reference. The results below therefore don't depend on the list.
    const auto find = [&](std::string_view key) {
        const auto found = std::find_if(dialogs.begin(), dialogs.end(), [&](const auto& d) { return d.key == key; });
        EXPECT_NE(found, dialogs.end()) << key;
        return *found;
    };
    const auto filament = find("AcceptActivateRandomJumpWithoutMembers");
    EXPECT_EQ(filament.kind, ConfirmationKind::Question);
    EXPECT_EQ(filament.answer, 6);
    EXPECT_EQ(filament.title.at("en"), "Activate filament without all members?");
    const auto accepted = find("AcceptedApplicationsTake24HoursToBecomeEffective");
    EXPECT_EQ(accepted.kind, ConfirmationKind::Notice);
    EXPECT_EQ(accepted.answer, 1);
    EXPECT_EQ(accepted.title.at("en"), "Application Accepted");
    const auto skyhook = find("ConfirmSkyhookSovManagement");
    // An absent answer is a state of its own, distinct from any number, and an absent body reads
    // as an empty map.
    EXPECT_EQ(skyhook.answer, std::nullopt);
    EXPECT_TRUE(skyhook.body.empty());
    EXPECT_EQ(find("AskLogoffGame").answer, 6);
    EXPECT_EQ(find("ExternalLinkWarning").answer, 1);
    EXPECT_EQ(find("CustomError").answer, std::nullopt);
    EXPECT_EQ(find("AskRecustomizeCharacter").answer, 7);
    EXPECT_EQ(find("FacWarWarningUndock").answer, 1);
    EXPECT_EQ(find("CourierUndockMissingCargo").answer, std::nullopt);
}

// One row of the fault table. Rows that leave out the last member get `whole = true` and are
// compared exactly.
struct ParseFault {
    std::string document;
    // The complete message when `whole` is true, otherwise just its beginning.
    std::string error;
    bool whole = true; // false: the reader's own description follows `error`
};

TEST(ParseDroneCatalog, ReportsTheFirstFaultInCheckOrder)
{
    // Passes both the schema and the build check, so rows that use it reach the reading of the
    // presets.
    const std::string valid_top = R"("schema": 1, "sde_build": 7, )";
    // The rows follow the checks: JSON syntax, schema, build number, presence of the list, empty
    // list, then the preset fields. A schema that is not a non-negative integer is reported as
    // None, so 1.0, "1" and -1 all give None while 2 gives Some(2). The build number is just as
    // strict: 5.0 and 1e3 count as missing although their values are whole. A missing list is
    // reported as null where an array was expected, which differs from the message for `[]`.
    const std::vector<ParseFault> cases = {
        {"{", "Invalid drone catalog: ", false},
        {R"([1, 2])", "Unsupported drone catalog schema None"},
        {drone_document(R"("sde_build": 7, )"), "Unsupported drone catalog schema None"},
        {drone_document(R"("schema": 1.0, "sde_build": 7, )"), "Unsupported drone catalog schema None"},
        {drone_document(R"("schema": "1", "sde_build": 7, )"), "Unsupported drone catalog schema None"},
        {drone_document(R"("schema": -1, "sde_build": 7, )"), "Unsupported drone catalog schema None"},
        {drone_document(R"("schema": 2, "sde_build": 7, )"), "Unsupported drone catalog schema Some(2)"},
        // the schema is checked before a missing build number and a missing list
        {R"({"schema": 2})", "Unsupported drone catalog schema Some(2)"},
        {drone_document(R"("schema": 1, )"), "drone catalog has no build number"},
        {drone_document(R"("schema": 1, "sde_build": -1, )"), "drone catalog has no build number"},
        {drone_document(R"("schema": 1, "sde_build": 5.0, )"), "drone catalog has no build number"},
        {drone_document(R"("schema": 1, "sde_build": 1e3, )"), "drone catalog has no build number"},
        {R"({"schema": 1, "sde_build": 7})", "Invalid drone catalog: invalid type: null, expected an array", false},
        {R"({"schema": 1, "sde_build": 7, "presets": []})", "drone catalog is empty"},
        {R"({"schema": 1, "sde_build": 7, "presets": [3]})", "Invalid drone catalog: invalid type: integer", false},
        {drone_document(valid_top, R"("name": "Hornet", "category": "light", "group_id": 100, "members": [])"),
         "Invalid drone catalog: missing field `stats`", false},
        {drone_document(valid_top,
                        R"("name": "Hornet", "category": "fighter", "group_id": 100, "members": [], "stats": {})"),
         "Invalid drone catalog: unknown variant `fighter`", false},
        {drone_document(valid_top,
                        R"("name": "Hornet", "category": "light", "group_id": 1.5, "members": [], "stats": {})"),
         "Invalid drone catalog: invalid type: floating point", false},
        {drone_document(valid_top, R"("name": "Hornet", "category": "light", "group_id": 100, "members": [],
            "stats": {"dps": "fast"})"),
         "Invalid drone catalog: invalid type: string", false},
        {drone_document(valid_top, R"("name": null, "category": "light", "group_id": 100, "members": [],
            "stats": {})"),
         "Invalid drone catalog: invalid type: null, expected a string", false},
        {drone_document(valid_top, R"("name": "Hornet", "category": "light", "group_id": 100, "members": [7],
            "stats": {})"),
         "Invalid drone catalog: invalid type: integer", false},
    };
    for (const auto& [document, error, whole] : cases) {
        const auto parsed = parse_drone_catalog(DRONE_CATALOG_SPEC, document);
        // Stops the test here on an unexpected success, because `error()` below may be read only
        // from a failed result.
        ASSERT_FALSE(parsed) << document;
        // Exact comparison is kept for messages that are fixed in full. Where the reader adds
        // details such as a position, only the start is pinned.
        if (whole)
            EXPECT_EQ(parsed.error(), error) << document;
        else
            EXPECT_TRUE(parsed.error().starts_with(error)) << document << "\n" << parsed.error();
    }
}

TEST(ParseDroneCatalog, ReadsOptionalFieldsAndIgnoresUnknownKeys)
{
    // The build is the largest 64-bit unsigned value, 2^64 - 1, which would not survive a detour
    // through a signed integer or a double. The keys are out of the usual order, and unknown ones
    // appear at the top level, in a preset and in the stats.
    const auto parsed = parse_drone_catalog(DRONE_CATALOG_SPEC, R"({"sde_build": 18446744073709551615,
        "extra": [1], "schema": 1, "presets": [
          {"id": "a", "name": "A", "category": "industry", "group_id": -3, "members": ["A I"], "stats": {},
           "colour": "red"},
          {"id": "b", "name": "B", "category": "sentry", "group_id": 100, "type_id": null, "members": [],
           "stats": {"damage": null, "dps": 12, "optimal": 1.5, "unknown": true}, "type_id": 9},
          {"id": "c", "name": "C", "category": "ewar", "group_id": 639, "members": [], "stats": {"effect": "x"}}]})");
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->build, 18446744073709551615u);
    const auto& presets = *parsed->items;
    ASSERT_EQ(presets.size(), 3u);
    // A negative group id is valid, a missing `type_id` is absent, and an empty stats object gives
    // stats with no value set.
    EXPECT_EQ(presets[0], (DroneGroupPreset{"a", "A", DroneCategory::Industry, -3, std::nullopt, {"A I"}, {}}));
    // a key given twice counts with its later value
    EXPECT_EQ(presets[1].type_id, 9);
    // An explicit null and a missing key both read as absent: "damage" is null here, while
    // "effect" is not given at all. The integer 12 is accepted for dps and becomes 12.0.
    EXPECT_EQ(presets[1].stats, (DroneStats{std::nullopt, 12.0, std::nullopt, 1.5, std::nullopt, std::nullopt}));
    EXPECT_EQ(presets[2].stats.effect, "x");
}

TEST(ParseConfirmationCatalog, ReadsAnswersAndLanguageMaps)
{
    // `record` is spliced between the list's brackets, so it may hold several records separated by
    // commas, as the first call does.
    const auto document = [](std::string_view record) {
        return R"({"client_build": 1, "schema": 1, "dialogs": [)" + std::string(record) + "]}";
    };
    // The three records cover the optional fields: an answer given, null and missing, and a body
    // missing, given and null. An empty title map is accepted, although the title key itself is
    // required.
    const auto parsed = parse_confirmation_catalog(
        CONFIRMATION_CATALOG_SPEC,
        document(R"({"key": "A", "kind": "welcome", "title": {"en": "Hi", "zh": "你好"}, "answer": 255},
                    {"key": "B", "kind": "warning", "title": {}, "answer": null, "body": {"en": "Body"}},
                    {"key": "C", "kind": "notice", "title": {"en": "C"}, "body": null})"));
    ASSERT_TRUE(parsed) << parsed.error();
    const auto& dialogs = *parsed->items;
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0], (Confirmation{"A", ConfirmationKind::Welcome, 255, {{"en", "Hi"}, {"zh", "你好"}}, {}}));
    EXPECT_EQ(dialogs[1], (Confirmation{"B", ConfirmationKind::Warning, std::nullopt, {}, {{"en", "Body"}}}));
    EXPECT_TRUE(dialogs[2].body.empty());

    // Each record has a single fault, so the error can come from nothing else. 300 and -1 are
    // refused as answers although 255 was read above, and 6.0 is refused because it is not written
    // as an integer.
    for (const std::string record :
         {R"({"key": "A", "kind": "question", "title": {}, "answer": 300})",
          R"({"key": "A", "kind": "question", "title": {}, "answer": -1})",
          R"({"key": "A", "kind": "question", "title": {}, "answer": 6.0})",
          R"({"key": "A", "kind": "dialog", "title": {}})", R"({"key": "A", "kind": "question"})",
          R"({"key": "A", "kind": "question", "title": {"en": 1}})",
          R"({"key": "A", "kind": "question", "title": {}, "body": {"en": null}})"}) {
        const auto faulty = parse_confirmation_catalog(CONFIRMATION_CATALOG_SPEC, document(record));
        ASSERT_FALSE(faulty) << record;
        EXPECT_TRUE(faulty.error().starts_with("Invalid confirmation catalog: ")) << faulty.error();
    }
    // The build is under "sde_build", the drone catalog's key. This parser reads "client_build",
    // so it finds none, and it reports that before the missing dialog list.
    EXPECT_EQ(parse_confirmation_catalog(CONFIRMATION_CATALOG_SPEC, R"({"schema": 1, "sde_build": 1})").error(),
              "confirmation catalog has no build number");
}

// Makes the smallest catalog that can be offered: one preset, whose id lets a test recognise which
// offer became current.
Catalog<DroneGroupPreset> catalog_with_build(std::uint64_t build, std::string id)
{
    DroneGroupPreset only{std::move(id), "Only", DroneCategory::Light, 100, std::nullopt, {}, {}};
    return {build, std::make_shared<const std::vector<DroneGroupPreset>>(std::vector{only})};
}

// The current drone catalog lives as long as the process and only ever moves to greater builds, and other tests of
// the program read it: each offer test runs in a fresh process.
TEST(OfferDroneCatalog, ReplacesTheCurrentCopyOnlyWithAGreaterBuild)
{
    in_fresh_process([] {
        // Read before any offer, so this handle refers to the built-in list and can be compared
        // with later reads.
        const auto builtin = bundled_drone_catalog();
        EXPECT_FALSE(offer_drone_catalog(catalog_with_build(builtin_drone_build, "same")));
        EXPECT_FALSE(offer_drone_catalog(catalog_with_build(builtin_drone_build - 1, "older")));
        // Compares the two handles: the refused offers for 3632936 and 3632935 must not have
        // replaced the list.
        EXPECT_EQ(bundled_drone_catalog(), builtin);

        EXPECT_TRUE(offer_drone_catalog(catalog_with_build(builtin_drone_build + 1, "newer")));
        const auto offered = bundled_drone_catalog();
        ASSERT_EQ(offered->size(), 1u);
        EXPECT_EQ(offered->front().id, "newer");
        EXPECT_EQ(builtin->front().id, "acolyte") << "a handle taken before the offer keeps the older list";

        // The bar has moved to 3632937. An equal build is refused again, and so is the built-in
        // one, which is now older than the current copy.
        EXPECT_FALSE(offer_drone_catalog(catalog_with_build(builtin_drone_build + 1, "same again")));
        EXPECT_FALSE(offer_drone_catalog(catalog_with_build(builtin_drone_build, "older again")));
        // A greater build is not enough: an offer without a list is refused, so readers never get
        // a null handle from it.
        EXPECT_FALSE(offer_drone_catalog({builtin_drone_build + 9, nullptr}));
        EXPECT_EQ(bundled_drone_catalog()->front().id, "newer");
    });
}

TEST(OfferDroneCatalog, BeforeAnyReadComparesWithTheBuiltInCatalog)
{
    // No read comes before the offer, so the offer itself has to bring in the built-in build for
    // the comparison. If an unread catalog counted as build 0, "same" would be accepted and the
    // built-in list lost.
    in_fresh_process([] {
        EXPECT_FALSE(offer_drone_catalog(catalog_with_build(builtin_drone_build, "same")));
        EXPECT_EQ(bundled_drone_catalog()->front().id, "acolyte");
    });
}

TEST(OfferDroneCatalog, ReadersOnSeveralThreadsSeeWholeCatalogsWhileNewerOnesArrive)
{
    in_fresh_process([] {
        constexpr std::uint64_t first = builtin_drone_build + 2; // the first offer is one above the built-in build
        // Builds run from 3632938 to 3632938 + 199 = 3633137.
        constexpr int offers = 200;
        // Readers start once the catalog holds presets named by their build.
        ASSERT_TRUE(offer_drone_catalog(catalog_with_build(first - 1, std::to_string(first - 1))));
        std::atomic<bool> done = false;
        std::atomic<int> faults = 0;
        constexpr int reader_count = 4;
        // Started after the first accepted offer because the readers turn ids into numbers:
        // "acolyte" from the built-in list would make `stoull` throw inside a thread and end the
        // process.
        std::vector<std::thread> readers;
        readers.reserve(reader_count);
        for (int r = 0; r < reader_count; ++r)
            readers.emplace_back([&] {
                // Kept per reader, since the order of builds is checked within one thread's own
                // sequence of reads.
                std::uint64_t last_seen = 0;
                while (!done) {
                    const auto presets = bundled_drone_catalog();
                    // Counts a missing or wrongly sized list as a fault and skips the rest of the
                    // round, which would read its first preset.
                    if (!presets || presets->size() != 1) {
                        ++faults;
                        continue;
                    }
                    // ids carry the build, so a reader can tell that the builds it sees never go back
                    const auto build = std::stoull(presets->front().id);
                    // Equal builds are fine, because a reader can fetch the same catalog several
                    // times between two offers.
                    if (build < last_seen)
                        ++faults;
                    last_seen = build;
                }
            });
        // With a single offering thread, every `build` is one above the current one and must be
        // accepted. In the first round 3632938 replaces 3632937, and then 3632937 is offered
        // again. If such an older offer got through, readers could see the build go back.
        std::thread offerer([&] {
            for (int i = 0; i < offers; ++i) {
                const auto build = first + static_cast<std::uint64_t>(i);
                if (!offer_drone_catalog(catalog_with_build(build, std::to_string(build))))
                    ++faults;
                offer_drone_catalog(catalog_with_build(build - 1, std::to_string(build - 1))); // refused
            }
            // Set after the last offer, so the readers keep reading through the whole run. Without
            // it their loops would not end and the joins below would hang.
            done = true;
        });
        // All threads are joined before the counters are checked and before the locals they
        // captured by reference go away.
        offerer.join();
        for (auto& reader : readers)
            reader.join();
        EXPECT_EQ(faults, 0);
        // The last round offers 3633137 and then 3633136, so this also shows that the final older
        // offer was refused.
        EXPECT_EQ(bundled_drone_catalog()->front().id, std::to_string(first + offers - 1));
    });
}

} // namespace
} // namespace corvel_core
