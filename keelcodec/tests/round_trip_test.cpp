/*
 * Checks that values survive both serialised forms. Two tests draw trees from a fixed seed, send
 * them through encode and decode or through to_json and from_json, and compare the result with
 * expected_after, which applies the few changes a path is allowed to make. Another keeps just the
 * trees json_form_round_trips accepts and compares with the untouched tree instead, and a table of
 * small cases pins that predicate's answer in both directions.
 */
#include "keelcodec/json.hpp"
#include "keelcodec/reader.hpp"
#include "keelcodec/writer.hpp"

#include "keelcodec/tests/testing/random_tree.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>

namespace keelcodec {
namespace {

constexpr int tree_count = 3000;
constexpr int tree_depth = 6;

enum class Path { Stream, Json };

// What `value` becomes on the way through `path`: the stream turns -0.0 into +0.0 and drops a NEWOBJ callable;
// the JSON form writes every NaN as "float:nan" and a reduce state of None as null, which reads back as no state.
MarshalValue expected_after(MarshalValue value, Path path);

// Calls expected_after for each element while expected_after calls back here for containers, which
// is why that function is declared ahead of both overloads. Elements are moved out and assigned
// back in place, so count and order stay as they were.
void expect_all(std::vector<MarshalValue>& items, Path path)
{
    for (MarshalValue& item : items) {
        item = expected_after(std::move(item), path);
    }
}

void expect_all(std::vector<ValuePair>& pairs, Path path)
{
    // Keys need the same treatment as values, since a NaN or -0.0 can be a key too.
    for (auto& [first, second] : pairs) {
        first = expected_after(std::move(first), path);
        second = expected_after(std::move(second), path);
    }
}

MarshalValue expected_after(MarshalValue value, Path path)
{
    // Kinds that match no branch below, such as integers and strings, are returned unchanged on
    // both paths.
    if (auto* number = value.get_if<double>()) {
        // -0.0 == 0.0 is true, so the test catches negative zero as well and the assignment clears
        // its sign.
        if (path == Path::Stream && *number == 0.0) {
            *number = 0.0;
        }
        if (path == Path::Json && std::isnan(*number)) {
            *number = std::numeric_limits<double>::quiet_NaN();
        }
    }
    else if (auto* tuple = value.get_if<Tuple>()) {
        expect_all(tuple->items, path);
    }
    else if (auto* list = value.get_if<List>()) {
        expect_all(list->items, path);
    }
    else if (auto* dict = value.get_if<Dict>()) {
        expect_all(dict->pairs, path);
    }
    else if (auto* instance = value.get_if<Instance>()) {
        *instance->state = expected_after(std::move(*instance->state), path);
    }
    else if (auto* callback = value.get_if<Callback>()) {
        *callback->value = expected_after(std::move(*callback->value), path);
    }
    else if (auto* reduce = value.get_if<Reduce>()) {
        *reduce->callable = path == Path::Stream && reduce->newobj ? MarshalValue{}
                                                                   : expected_after(std::move(*reduce->callable), path);
        *reduce->args = expected_after(std::move(*reduce->args), path);
        // An absent state and a state holding None are different values. The stream path keeps
        // them apart; the JSON path folds the second into the first, by dropping the optional once
        // its content has been converted.
        if (reduce->state) {
            **reduce->state = expected_after(std::move(**reduce->state), path);
            if (path == Path::Json && (*reduce->state)->kind() == MarshalValue::Kind::None) {
                reduce->state.reset();
            }
        }
        expect_all(reduce->list_items, path);
        expect_all(reduce->dict_items, path);
    }
    return value;
}

TEST(RoundTrip, StreamGivesBackEveryGeneratedTree)
{
    std::mt19937_64 rng(20261215);
    for (int i = 0; i < tree_count; ++i) {
        const MarshalValue tree = testing::random_tree(rng, tree_depth);
        // The two remainders cycle independently, so every six trees cover all six pairs of
        // checksum and version: tree 3 has no checksum and version 0, tree 4 has a checksum and
        // version 1.
        const EncodeOptions options{.checksum = i % 2 == 0, .version = static_cast<std::uint8_t>(i % 3)};
        auto encoded = encode(tree, options);
        ASSERT_TRUE(encoded) << "tree " << i << ": " << encoded.error().message();
        auto decoded = decode(*encoded);
        ASSERT_TRUE(decoded) << "tree " << i << ": " << decoded.error().message();
        ASSERT_EQ(decoded->value, expected_after(tree, Path::Stream)) << "tree " << i;
        // Equal values alone would not show that the decoder consumed the whole encoding, so the
        // end position is checked as well.
        EXPECT_EQ(decoded->end, encoded->size()) << "tree " << i;
        EXPECT_EQ(decoded->checksum, options.checksum) << "tree " << i;
    }
}

TEST(RoundTrip, JsonFormAndItsTextGiveBackEveryGeneratedTree)
{
    std::mt19937_64 rng(51212026);
    for (int i = 0; i < tree_count; ++i) {
        const MarshalValue tree = testing::random_tree(rng, tree_depth);
        const MarshalValue expected = expected_after(tree, Path::Json);
        const Json json = to_json(tree);
        auto back = from_json(json);
        ASSERT_TRUE(back) << "tree " << i << ": " << back.error().message();
        ASSERT_EQ(*back, expected) << "tree " << i << ": " << json.dump();

        // Through text, doubles must stay doubles and integers integers.
        auto reparsed = parse_json_text(json.dump());
        ASSERT_TRUE(reparsed) << "tree " << i << ": " << reparsed.error().message();
        auto from_text = from_json(*reparsed);
        ASSERT_TRUE(from_text) << "tree " << i << ": " << from_text.error().message();
        ASSERT_EQ(*from_text, expected) << "tree " << i << ": " << json.dump();
    }
}

// Whatever json_form_round_trips vouches for comes back from the JSON form exactly.
TEST(RoundTrip, TreesVouchedForComeBackFromTheJsonFormUnchanged)
{
    std::mt19937_64 rng(1512);
    int vouched = 0;
    for (int i = 0; i < tree_count; ++i) {
        const MarshalValue tree = testing::random_tree(rng, tree_depth);
        if (!json_form_round_trips(tree)) {
            continue;
        }
        ++vouched;
        auto back = from_json(to_json(tree));
        ASSERT_TRUE(back) << "tree " << i << ": " << back.error().message();
        // Compared with the tree itself, not with expected_after: a vouched tree may not differ
        // even in a NaN's bits.
        ASSERT_EQ(*back, tree) << "tree " << i << ": " << to_json(tree).dump();
    }
    // Guards against a predicate that refuses nearly everything, which would leave the loop with
    // little to check. With 3000 trees, at least 301 must be vouched for.
    EXPECT_GT(vouched, tree_count / 10);
}

TEST(RoundTrip, TreesTheJsonFormChangesAreNotVouchedFor)
{
    // The exponent bits are all set and the fraction is non-zero with its top bit clear, so this
    // is a NaN whose bits differ from quiet_NaN().
    const double signalling_nan = std::bit_cast<double>(0x7FF4000000000000ULL);
    Reduce state_none{{}, {}, MarshalValue{}, MarshalValue{Tuple{}}, Box<MarshalValue>(MarshalValue{}), false};
    Reduce state_one = state_none;
    **state_one.state = MarshalValue{std::int64_t{1}};
    struct Case {
        const char* name;
        MarshalValue value;
        bool round_trips;
    };
    // Several cases wrap the deciding value in a List or Callback, so the predicate has to look
    // below the root. The repeated key is not adjacent to its twin, and the two NaN keys differ in
    // sign yet would both be named "float:nan".
    const Case cases[] = {
        {"quiet NaN", MarshalValue{std::numeric_limits<double>::quiet_NaN()}, true},
        {"other NaN", MarshalValue{List{{MarshalValue{signalling_nan}}}}, false},
        {"distinct keys", MarshalValue{Dict{{{Bytes{"a"}, None{}}, {Str{"a"}, None{}}, {std::int64_t{1}, None{}}}}},
         true},
        {"repeated key", MarshalValue{Dict{{{Bytes{"a"}, None{}}, {Bytes{"b"}, None{}}, {Bytes{"a"}, None{}}}}}, false},
        {"two NaN keys",
         MarshalValue{Dict{{{MarshalValue{std::numeric_limits<double>::quiet_NaN()}, None{}},
                            {MarshalValue{-std::numeric_limits<double>::quiet_NaN()}, None{}}}}},
         false},
        {"container key", MarshalValue{Dict{{{MarshalValue{Tuple{}}, None{}}}}}, false},
        {"reduce state None", MarshalValue{Callback{MarshalValue{state_none}}}, false},
        {"reduce state 1", MarshalValue{state_one}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_form_round_trips(c.value), c.round_trips) << c.name;
    }
    // A dict large enough for the hash table still finds a repeat at its far end.
    Dict wide;
    for (int i = 0; i < 1000; ++i) {
        wide.pairs.emplace_back(Bytes{"key" + std::to_string(i)}, std::int64_t{i});
    }
    EXPECT_TRUE(json_form_round_trips(MarshalValue{wide}));
    // The repeated key carries a different value, None instead of 3, so the key alone must decide.
    // The check before it shows that the first 1000 keys were accepted.
    wide.pairs.emplace_back(Bytes{"key3"}, None{});
    EXPECT_FALSE(json_form_round_trips(MarshalValue{wide}));
}

} // namespace
} // namespace keelcodec
