#include "keelcodec/big_int.hpp"
#include "keelcodec/json.hpp"
#include "keelcodec/reader.hpp"
#include "keelcodec/writer.hpp"

#include "keelcodec/tests/testing/hex.hpp"
#include "keelcodec/tests/testing/random_tree.hpp"
#include "keelcodec/tests/testing/shared_streams.hpp"
#include "keelcodec/tests/testing/stream_cases.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>

namespace keelcodec {
namespace {

using testing::from_hex;
using namespace std::string_view_literals;

// Whether validate tells of the stream what decode does: the same error, or the same root kind, end and check.
::testing::AssertionResult validate_agrees(std::string_view stream)
{
    const auto decoded = decode(stream);
    const auto validated = validate(stream);
    const std::string told = decoded ? "dict " + std::to_string(decoded->value.kind() == MarshalValue::Kind::Dict) +
                                           " end " + std::to_string(decoded->end) + " checked " +
                                           std::to_string(decoded->checksum)
                                     : decoded.error().message();
    const std::string validated_told = validated ? "dict " + std::to_string(validated->root_is_dict) + " end " +
                                                       std::to_string(validated->end) + " checked " +
                                                       std::to_string(validated->checksum)
                                                 : validated.error().message();
    if (told == validated_told) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "decode: " << told << "; validate: " << validated_told;
}

// What decoding the stream gives, as its JSON form or its error; every stream a test decodes this way is also
// validated, which must tell the same.
std::string outcome(std::string_view stream)
{
    EXPECT_TRUE(validate_agrees(stream));
    auto decoded = decode(stream);
    return decoded ? to_json(decoded->value).dump() : "error: " + decoded.error().message();
}

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out.append(piece);
    }
    return out;
}

// An independent Adler-32, so the checksum tests do not trust the codec's own.
std::uint32_t reference_adler32(std::string_view bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::string le32(std::uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

class StreamTable : public ::testing::TestWithParam<testing::StreamCase> {};

TEST_P(StreamTable, DecodesToExactValueOrError)
{
    EXPECT_EQ(outcome(from_hex(GetParam().stream_hex)), GetParam().expected) << GetParam().stream_hex;
}

INSTANTIATE_TEST_SUITE_P(Decoder, StreamTable, ::testing::ValuesIn(testing::stream_cases()), [](const auto& info) {
    std::string name;
    for (char c : info.param.name) {
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    }
    return name;
});

// Told from the first bytes alone, whether the root is a dict is never wrong: over every stream of the table and
// every opening of it, the answer is either absent or what decoding the whole stream finds.
TEST(OpeningRootIsDict, NeverContradictsTheDecodedRoot)
{
    int told = 0;
    for (const testing::StreamCase& c : testing::stream_cases()) {
        const std::string stream = from_hex(c.stream_hex);
        const auto decoded = decode(stream);
        for (std::size_t size = 0; size <= stream.size(); ++size) {
            const auto dict = opening_root_is_dict(std::string_view(stream).substr(0, size));
            if (!dict) {
                continue;
            }
            ++told;
            if (decoded) {
                EXPECT_EQ(*dict, decoded->value.kind() == MarshalValue::Kind::Dict) << c.name << ", " << size;
            }
        }
    }
    EXPECT_GT(told, 20);
}

// validate is decode without its tree: over every stream of the table, each of its openings, each of it with one
// byte changed (another value, the store flag flipped), random trees under every header, and the large dense and
// hostile streams, it tells what decode tells. (Every stream the other tests pass to outcome() is checked too.)
TEST(Validate, TellsWhatDecodeTells)
{
    int checked = 0;
    for (const testing::StreamCase& c : testing::stream_cases()) {
        const std::string stream = from_hex(c.stream_hex);
        for (std::size_t size = 0; size < stream.size(); ++size) {
            EXPECT_TRUE(validate_agrees(std::string_view(stream).substr(0, size))) << c.name << ", " << size;
            for (const auto change : {0x00, 0xFF, 0x01, 0x40}) {
                std::string changed = stream;
                changed[size] = static_cast<char>(change == 0x01 || change == 0x40 ? stream[size] ^ change : change);
                EXPECT_TRUE(validate_agrees(changed)) << c.name << ", byte " << size << " ^ " << change;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
    std::mt19937_64 rng(62);
    for (int i = 0; i < 200; ++i) {
        const MarshalValue tree = testing::random_tree(rng, 6);
        for (const std::uint8_t version : {0, 1}) {
            const auto stream = encode(tree, {.checksum = i % 2 == 0, .version = version});
            ASSERT_TRUE(stream);
            EXPECT_TRUE(validate_agrees(*stream)) << to_json(tree).dump();
        }
    }
    EXPECT_TRUE(validate_agrees(testing::shared_settings_stream(std::size_t{8} << 20)));
    EXPECT_TRUE(validate_agrees(testing::reference_bomb(std::size_t{4} << 20)));
    const std::string empty_tuples = from_hex("7D 01 15 FF") + le32(200'000) + std::string(200'000, '\x24');
    EXPECT_TRUE(validate_agrees(empty_tuples));
}

// Every header, with and without a check block in front of the root: the root's tag tells, as soon as it is there.
TEST(OpeningRootIsDict, TellsEveryKindOfRootUnderEveryHeader)
{
    const std::vector<MarshalValue> roots = {
        MarshalValue{Dict{{{MarshalValue{Bytes{"ui"}}, MarshalValue{Dict{}}}}}},
        MarshalValue{Dict{}},
        MarshalValue{},
        MarshalValue{std::int64_t{7}},
        MarshalValue{Bytes{"ui"}},
        MarshalValue{Tuple{{MarshalValue{Dict{}}}}},
        MarshalValue{List{{MarshalValue{Dict{}}}}},
        MarshalValue{Instance{"cls", MarshalValue{Dict{}}}},
        MarshalValue{Callback{MarshalValue{Dict{}}}},
    };
    for (const MarshalValue& root : roots) {
        for (const std::uint8_t version : {0, 1, 2}) {
            for (const bool checksum : {false, true}) {
                const auto stream = encode(root, {.checksum = checksum, .version = version});
                ASSERT_TRUE(stream);
                const std::size_t root_at = (version == 0 ? 5 : 2) + (checksum ? 5 : 0);
                EXPECT_EQ(opening_root_is_dict(std::string_view(*stream).substr(0, root_at)), std::nullopt);
                EXPECT_EQ(opening_root_is_dict(std::string_view(*stream).substr(0, root_at + 1)),
                          root.kind() == MarshalValue::Kind::Dict)
                    << to_json(root).dump() << ", version " << int(version) << ", checksum " << checksum;
            }
        }
    }
    // A lone None ahead of 16 MiB of zeros decodes; its root is told from its third byte.
    EXPECT_EQ(opening_root_is_dict(std::string("}\x01\x01") + std::string(1 << 16, '\0')), false);
    for (const std::string_view none_of_them : {""sv, "x"sv, "}"sv, "~\x00\x00\x00"sv, "\x01\x16"sv})
        EXPECT_EQ(opening_root_is_dict(none_of_them), std::nullopt) << none_of_them;
}

TEST(Decoder, ReportsWhereTheRootEndsAndWhetherItWasChecked)
{
    struct Case {
        std::string_view stream_hex;
        std::size_t end;
        bool checksum;
    };
    for (const Case& c :
         {Case{"7D 01 08", 3, false}, Case{"7D 01 08 01 01", 3, false}, Case{"7D 01 1C 09 00 09 00 08 FF", 8, true},
          Case{"7E 01 00 00 00 2C 4D 01 61 1B 01 01 00 00 00", 11, false}}) {
        auto decoded = decode(from_hex(c.stream_hex));
        ASSERT_TRUE(decoded) << c.stream_hex << ": " << decoded.error().message();
        EXPECT_EQ(decoded->end, c.end) << c.stream_hex;
        EXPECT_EQ(decoded->checksum, c.checksum) << c.stream_hex;
    }
}

TEST(Decoder, MapModeChecksumCoversTheSharedObjectMap)
{
    const std::string body = from_hex("2C 4D 01 61 1B 01");
    const std::string map = from_hex("01 00 00 00");
    const std::string header = from_hex("7E 01 00 00 00 1C");

    auto over_all = decode(header + le32(reference_adler32(body + map)) + body + map);
    ASSERT_TRUE(over_all) << over_all.error().message();
    EXPECT_TRUE(over_all->checksum);

    auto over_value_only = decode(header + le32(reference_adler32(body)) + body + map);
    ASSERT_FALSE(over_value_only);
    EXPECT_EQ(over_value_only.error(), MarshalError::checksum_mismatch());
}

TEST(Decoder, SequentialChecksumCoversOnlyTheRootValue)
{
    const std::string body = from_hex("15 02 0F 61 06 7F");
    auto decoded = decode(from_hex("7D 01 1C") + le32(reference_adler32(body)) + body + "trailing");
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_TRUE(decoded->checksum);
}

TEST(Decoder, ShortStringLengthByteIsPlain)
{
    auto decoded = decode(from_hex("7D 01 10 FF") + std::string(255, 'x'));
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ(decoded->value, MarshalValue{Bytes{std::string(255, 'x')}});
}

TEST(Decoder, DictKeepsEveryPairInStreamOrder)
{
    auto decoded = decode(from_hex("7D 01 16 02 09 0F 61 08 0F 61"));
    ASSERT_TRUE(decoded) << decoded.error().message();
    const MarshalValue expected{Dict{{{Bytes{"a"}, std::int64_t{1}}, {Bytes{"a"}, std::int64_t{0}}}}};
    EXPECT_EQ(decoded->value, expected);
}

TEST(Decoder, KeepsFloatBitsAndBigLongs)
{
    auto nan = decode(from_hex("7D 01 0A 01 00 00 00 00 00 F8 FF"));
    ASSERT_TRUE(nan);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*nan->value.get_if<double>()), 0xFFF8000000000001ULL);

    auto long_value = decode(from_hex("7D 01 2F 09 00 00 00 00 00 00 00 80 FF"));
    ASSERT_TRUE(long_value);
    EXPECT_EQ(*long_value->value.get_if<BigInt>(), -(BigInt(1) << 63));
}

// A LONG's decimal form costs the square of its width: one of 256 KiB took seconds to show. LONGs wider than
// max_long_bytes are refused before anything is converted; the widest values that are taken come back through
// their JSON form and their stream unchanged.
TEST(Decoder, RefusesLongsWiderThanTheBound)
{
    const auto long_of = [](const std::string& payload) {
        return from_hex("7D 01 2F FF") + le32(static_cast<std::uint32_t>(payload.size())) + payload;
    };
    const std::string refused = "error: invalid marshal stream: long integer wider than 128 bytes";
    const std::string quarter_mebibyte = long_of(std::string(std::size_t{256} << 10, '\x5A'));
    EXPECT_EQ(outcome(quarter_mebibyte), refused);
    // The width is the stream's: padding that adds nothing to the value counts too.
    EXPECT_EQ(outcome(long_of(std::string(129, '\0'))), refused);
    // A payload the input does not hold ends the stream first.
    EXPECT_EQ(outcome(quarter_mebibyte.substr(0, 100)), "error: unexpected end of stream");

    const BigInt top = BigInt(1) << 1023;
    const std::vector<std::pair<std::string, BigInt>> widest = {
        {std::string(127, '\xFF') + '\x7F', top - 1},
        {std::string(127, '\0') + '\x80', -top},
        {std::string(128, '\0'), BigInt(0)},
    };
    for (const auto& [payload, expected] : widest) {
        auto decoded = decode(long_of(payload));
        ASSERT_TRUE(decoded) << expected << ": " << decoded.error().message();
        EXPECT_EQ(*decoded->value.get_if<BigInt>(), expected);
        auto back = from_json(to_json(decoded->value));
        ASSERT_TRUE(back) << expected << ": " << back.error().message();
        EXPECT_EQ(*back, decoded->value);
        auto again = decode(*encode(*back, {}));
        ASSERT_TRUE(again) << expected << ": " << again.error().message();
        EXPECT_EQ(again->value, decoded->value);
    }
}

TEST(Decoder, NestingBoundIsAThousandLevelsRootIncluded)
{
    struct Case {
        std::string name;
        std::string stream;
        std::string expected;
    };
    const std::string too_deep = "error: maximum recursion depth reached";
    const std::vector<Case> cases = {
        {"1000 levels", from_hex("7D 01") + repeated("\x27", 999) + "\x09",
         std::string(999, '[') + "1" + std::string(999, ']')},
        {"1001 levels", from_hex("7D 01") + repeated("\x27", 1000) + "\x09", too_deep},
        {"checksum block is a level", from_hex("7D 01 1C 00 00 00 00") + repeated("\x27", 999) + "\x09", too_deep},
        {"reduce tuple is a level", from_hex("7D 01") + repeated("\x27", 998) + from_hex("22 2C 01 01 2D 2D"),
         too_deep},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.stream), c.expected) << c.name;
    }
}

// A reference is a deep copy: without a bound, a few hundred bytes could expand into billions of nodes or nest
// past the depth limit.
TEST(Decoder, BoundsSharedObjectExpansion)
{
    struct Case {
        std::string name;
        std::string stream;
        std::string expected;
    };
    // Slot 0 holds "a"; slot i a tuple of two copies of slot i-1, so slot i expands to 2^i strings.
    std::string doubling = from_hex("7D 01 15 40 4D 01 61");
    for (int i = 1; i < 64; ++i) {
        doubling += from_hex("6C 1B") + static_cast<char>(i - 1) + from_hex("1B") + static_cast<char>(i - 1);
    }
    // Slot 0 is a stored one-element list around 899 more: it spans 901 levels.
    const std::string deep_slot = "\x67" + repeated("\x27", 899) + "\x09";
    const auto deep_reference_at = [&](std::size_t depth) {
        return from_hex("7D 01 2C") + deep_slot + repeated("\x27", depth - 2) + from_hex("1B 00");
    };
    const std::vector<Case> cases = {
        {"doubling references", doubling, "error: invalid marshal stream: decoded tree too large for its input"},
        {"reference nests past the bound", deep_reference_at(101),
         "error: invalid marshal stream: shared object nesting too deep"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.stream), c.expected) << c.name;
    }

    // A reduce record's parts sit one stream level deeper than the tree shows; a copy must still re-encode.
    const std::string reduce_slot = from_hex("62 2C") + repeated("\x27", 897) + from_hex("09 01 2D 2D");
    const auto reduce_reference_at = [&](std::size_t depth) {
        return from_hex("7D 01 2C") + reduce_slot + repeated("\x27", depth - 2) + from_hex("1B 00");
    };
    EXPECT_EQ(outcome(reduce_reference_at(102)), "error: invalid marshal stream: shared object nesting too deep");
    auto reduce_at_the_bound = decode(reduce_reference_at(101));
    ASSERT_TRUE(reduce_at_the_bound) << reduce_at_the_bound.error().message();
    EXPECT_TRUE(encode(reduce_at_the_bound->value, {.checksum = false, .version = 1}));

    auto at_the_bound = decode(deep_reference_at(100));
    ASSERT_TRUE(at_the_bound) << at_the_bound.error().message();
    const auto& items = at_the_bound->value.get_if<Tuple>()->items;
    EXPECT_EQ(to_json(items[1]).dump(), std::string(98, '[') + to_json(items[0]).dump() + std::string(98, ']'));
}

// Storing a value costs nothing: only what references copy is charged. Slots look at the stored values where they
// stand in the tree, so a reference must still find the whole value after its parent grew or a reduce record took
// the stored tuple apart.
TEST(Decoder, StoredValuesCostNothingUntilReferenced)
{
    struct Case {
        std::string name;
        std::string stream;
        std::string expected; // the JSON form
    };
    // 60,000 INT_0 inside twenty stored one-tuples: 60 kB that references nothing.
    const std::string nested_tuples =
        from_hex("7D 01") + repeated("\x65", 20) + from_hex("15 FF 60 EA 00 00") + std::string(60'000, '\x08');
    const std::string nested_json =
        repeated("{\"tuple\":[", 20) + "[" + repeated("0,", 59'999) + "0]" + repeated("]}", 20);
    // 900 nested stored lists around one 150 kB string, also unreferenced.
    const std::string nested_lists =
        from_hex("7D 01") + repeated("\x67", 900) + from_hex("13 FF F0 49 02 00") + std::string(150'000, 'x');
    const std::string lists_json =
        std::string(900, '[') + "\"bytes:" + std::string(150'000, 'x') + "\"" + std::string(900, ']');
    // A stored (None, 1) at the front of a list of 70,000 whose count the input cannot back up, so the list grows
    // and moves it many times; the last element refers to it.
    const std::string moved =
        from_hex("7D 01 15 FF 70 11 01 00 6C 01 09") + std::string(69'998, '\x08') + from_hex("1B 00");
    const std::string moved_json = "[{\"tuple\":[null,1]}," + repeated("0,", 69'998) + "{\"tuple\":[null,1]}]";
    // A reduce record whose payload tuple is stored, and a stored list dropped from the payload as a fifth element.
    const std::string taken_apart = from_hex("7D 01 2C 22 6C 01 09 2D 2D 1B 00");
    const std::string dropped = from_hex("7D 01 2C 22 14 04 01 09 01 67 09 2D 2D 1B 00");
    const std::string reduce_json = R"({"reduce":{"newobj":false,"callable":null,"args":1,"state":null,)"
                                    R"("list_items":[],"dict_items":[]}})";

    const std::vector<Case> cases = {
        {"twenty stored tuples around 60,000 elements", nested_tuples, nested_json},
        {"900 stored lists around a 150 kB string", nested_lists, lists_json},
        {"stored element of a growing list", moved, moved_json},
        {"stored payload of a reduce record", taken_apart, R"({"tuple":[)" + reduce_json + R"(,{"tuple":[null,1]}]})"},
        {"stored element a reduce record drops", dropped, R"({"tuple":[)" + reduce_json + R"(,[1]]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.stream), c.expected) << c.name;
    }
}

// A container key's JSON form holds the escaped JSON texts of the keys inside it, so each level of keys inside keys
// doubles it: a few hundred bytes nesting keys twenty deep made a JSON form of gigabytes. Three levels are read,
// also where a reference brings them; a fourth is refused.
TEST(Decoder, BoundsDictKeysNestedInsideKeys)
{
    // A dict with the one pair (None, key): the key is read after its value.
    const auto keyed = [](const std::string& key) { return from_hex("16 01 01") + key; };
    const auto tuple_of = [](const std::string& item) { return from_hex("25") + item; };
    const std::string three_levels = from_hex("7D 01") + keyed(tuple_of(keyed(tuple_of(keyed("\x09")))));
    const std::string four_levels =
        from_hex("7D 01") + keyed(tuple_of(keyed(tuple_of(keyed(tuple_of(keyed("\x09")))))));
    // A stored dict spanning two key levels, then a reference to it as a key, inside one key or none.
    const std::string stored = from_hex("56 01 01") + tuple_of(keyed("\x09"));
    const std::string referenced_at_two = from_hex("7D 01 2C") + stored + keyed(tuple_of(keyed(from_hex("1B 00"))));
    const std::string referenced_at_one = from_hex("7D 01 2C") + stored + keyed(from_hex("1B 00"));

    const std::string refused = "error: invalid marshal stream: dict keys nested too deep";
    for (const auto& [name, stream] :
         {std::pair{"three levels", three_levels}, std::pair{"a reference making three", referenced_at_one}}) {
        auto decoded = decode(stream);
        ASSERT_TRUE(decoded) << name << ": " << decoded.error().message();
        EXPECT_TRUE(from_json(to_json(decoded->value))) << name;
    }
    EXPECT_EQ(outcome(four_levels), refused);
    EXPECT_EQ(outcome(referenced_at_two), refused);
}

// The decoded tree may take 16 bytes per input byte and 16 MiB besides: a byte can ask for a whole node (an empty
// tuple is one byte), so without the bound a few megabytes of stream would take gigabytes.
TEST(Decoder, RefusesTreesTooLargeForTheirInput)
{
    const auto empty_tuples = [](std::uint32_t count) {
        return from_hex("7D 01 15 FF") + le32(count) + std::string(count, '\x24');
    };
    auto within = decode(empty_tuples(200'000));
    ASSERT_TRUE(within) << within.error().message();
    EXPECT_EQ(within->value.get_if<List>()->items.size(), 200'000U);
    EXPECT_EQ(within->value.get_if<List>()->items.back(), MarshalValue{Tuple{}});
    EXPECT_EQ(outcome(empty_tuples(4U << 20)), "error: invalid marshal stream: decoded tree too large for its input");
    // Pairs of None, and one-element lists (a buffer of their own each), refused the same way.
    const std::string none_pairs = from_hex("7D 01 16 FF") + le32(2U << 20) + std::string(4U << 20, '\x01');
    EXPECT_EQ(outcome(none_pairs), "error: invalid marshal stream: decoded tree too large for its input");
    const std::string small_lists = from_hex("7D 01 15 FF") + le32(2U << 20) + repeated("\x27\x08", 2U << 20);
    EXPECT_EQ(outcome(small_lists), "error: invalid marshal stream: decoded tree too large for its input");
}

// A container whose count the bytes left cannot hold makes a truncated stream, and is told as one before the tree's
// budget is looked at: room for a million elements would outgrow the budget of a 30-byte input.
TEST(Decoder, CountBeyondTheBytesLeftEndsTheStreamBeforeTheBudget)
{
    const std::string million = from_hex("FF 52 57 0F 00"); // 1,005,394
    const std::string rest(22, '\x08');
    struct Case {
        std::string name;
        std::string stream;
    };
    const std::vector<Case> cases = {
        {"list", from_hex("7D 01 15") + million + rest},
        {"stored list", from_hex("7D 01 55") + million + rest},
        {"tuple", from_hex("7D 01 14") + million + rest},
        {"dict", from_hex("7D 01 16") + million + rest},
        {"list inside a tuple", from_hex("7D 01 2C 08 15") + million + std::string(20, '\x08')},
        {"list in map mode", from_hex("7E 00 00 00 00 15") + million + std::string(19, '\x08')},
        // Each level declares its million where it is read, at every depth.
        {"lists inside lists", from_hex("7D 01") + repeated("\x15" + million, 4) + std::string(4, '\x08')},
        {"dicts and tuples inside a stored list", from_hex("7D 01 55") + million + from_hex("16") + million +
                                                      from_hex("14") + million + std::string(10, '\x08')},
        {"lists inside one-element tuples", from_hex("7D 01") + repeated("\x25\x15" + million, 4)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.stream.size(), 30U) << c.name;
        EXPECT_EQ(outcome(c.stream), "error: unexpected end of stream") << c.name;
    }
}

// What references may add is bounded twice: by the tree's own budget, and by a budget of copies that grows with
// the input up to a cap. A bomb of any size is refused, while a stream that shares nearly every key is not.
TEST(Decoder, ReferenceBudgetRefusesBombsButNotDenseSharing)
{
    const std::vector<std::pair<std::size_t, std::string>> bombs = {
        {1, "error: invalid marshal stream: decoded tree too large for its input"},
        {16, "error: invalid marshal stream: shared object expansion too large"},
    };
    for (const auto& [megabytes, expected] : bombs) {
        EXPECT_EQ(outcome(testing::reference_bomb(megabytes << 20)), expected) << megabytes;
    }
    // About 11 bytes of tree per input byte through references, beyond what the floor alone allows.
    const std::string shared = testing::shared_settings_stream(std::size_t{8} << 20);
    auto decoded = decode(shared);
    ASSERT_TRUE(decoded) << decoded.error().message();
    const auto& windows = decoded->value.get_if<Dict>()->pairs;
    ASSERT_GT(windows.size(), 90'000U);
    const auto& first = windows.front().second.get_if<Tuple>()->items;
    const auto& last = windows.back().second.get_if<Tuple>()->items;
    EXPECT_EQ(first[1].get_if<Dict>()->pairs.back().first, MarshalValue{Bytes{"caption"}});
    EXPECT_EQ(last[1].get_if<Dict>()->pairs.back().first, MarshalValue{Bytes{"caption"}});
}

// Each container's declared count only has to fit the bytes left; reserving it all at every level would ask
// for nesting depth times input size elements.
TEST(Decoder, NestedInflatedCountsFailWithoutReservingThem)
{
    constexpr std::uint32_t count = 1'000'000;
    for (const char tag : {'\x15', '\x14', '\x16'}) {
        const std::string level = std::string(1, tag) + "\xFF" + le32(count);
        const std::string stream = from_hex("7D 01") + repeated(level, 999) + std::string(2 * count, '\0');
        EXPECT_EQ(outcome(stream), "error: invalid marshal stream: unknown type tag 0 (UNKNOWN)") << int(tag);
    }
}

} // namespace
} // namespace keelcodec
