/*
 * Checks the JSON form of marshal values in both directions: the exact text to_json writes, what
 * from_json reads or refuses, and the tagged texts, such as "int:-3", that stand for dict keys and
 * are read by parse_tagged_text. Most tests walk a table and reduce each result to one string, the
 * value's JSON text or "error: " and its message, so one comparison covers success and failure.
 * Bounds on nesting, key levels and long width are tested at the last accepted and the first
 * refused input. The tests share helpers but no mutable state, so they can run in any order.
 */
#include "keelcodec/big_int.hpp"
#include "keelcodec/json.hpp"

#include "keelcodec/tests/testing/json_cases.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <limits>

namespace keelcodec {
namespace {

// Fixes the argument to std::int64_t, so the value is a plain int. A BigInt of the same number is
// a different kind: the key texts are "int:1" and "long:1".
MarshalValue integer(std::int64_t value)
{
    return MarshalValue{value};
}

// Json::parse throws on malformed text, so the input must be valid JSON; only faults found by
// from_json come back as an "error: " string.
std::string from_json_outcome(std::string_view text)
{
    auto value = from_json(Json::parse(text));
    return value ? to_json(*value).dump() : "error: " + value.error().message();
}

// With "[", "1", "]" and 2 levels the result is "[[1]]"; with 0 levels it is the inner text alone.
std::string nested(std::string_view open, std::string_view inner, std::string_view close, std::size_t levels)
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) {
        text += open;
    }
    text += inner;
    for (std::size_t i = 0; i < levels; ++i) {
        text += close;
    }
    return text;
}

// Holds no state of its own; the parameter is one row of the case table, and each row runs as a
// separate test.
class JsonTable : public ::testing::TestWithParam<testing::JsonCase> {};

TEST_P(JsonTable, FromJsonGivesExactValueOrError)
{
    EXPECT_EQ(from_json_outcome(GetParam().json), GetParam().expected) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(FromJson, JsonTable, ::testing::ValuesIn(testing::json_cases()));

// Whatever the reader takes for a dict, and only that, is a dict: the one-member objects of the other nodes are not.
TEST(IsDictForm, AgreesWithWhatTheReaderMakesOfEveryObject)
{
    int objects = 0;
    for (const testing::JsonCase& c : testing::json_cases()) {
        const Json json = Json::parse(c.json);
        const auto value = from_json(json);
        // Rows that are not objects, or that from_json refuses, give no kind to compare with, so
        // they are passed over.
        if (!json.is_object() || !value)
            continue;
        ++objects;
        EXPECT_EQ(is_dict_form(json), value->kind() == MarshalValue::Kind::Dict) << c.json;
    }
    // Keeps the loop from passing without having compared anything, should the table lose its
    // object rows.
    EXPECT_GT(objects, 5);
    for (const char* shaped : {R"({"tuple": [1]})", R"({"instance": {"class": "c", "state": 1}})",
                               R"({"reduce": {"callable": null, "args": []}})", R"({"callback": 1})"})
        EXPECT_FALSE(is_dict_form(Json::parse(shaped))) << shaped;
    // The tag in "bytes:tuple" makes it a key, and a bare "tuple" names a node only when it is the
    // sole member: with "bytes:x" beside it the object counts as a dict.
    for (const char* dict : {"{}", R"({"bytes:tuple": [1]})", R"({"tuple": [1], "bytes:x": 1})"})
        EXPECT_TRUE(is_dict_form(Json::parse(dict))) << dict;
    for (const char* other : {"[]", "null", "1", R"("utf8:x")"})
        EXPECT_FALSE(is_dict_form(Json::parse(other))) << other;
}

TEST(ToJson, WritesEachKind)
{
    struct Case {
        std::string_view name;
        MarshalValue value;
        std::string_view expected;
    };
    // The callable is left at its default and prints as null. Dict items are written as an array
    // of pairs, not as an object, so their keys appear as ordinary values such as "utf8:k".
    Reduce reduce;
    reduce.newobj = true;
    reduce.args = MarshalValue{Tuple{}};
    reduce.state = Box<MarshalValue>(MarshalValue{});
    reduce.list_items = {integer(1)};
    reduce.dict_items = {{MarshalValue{Str{"k"}}, MarshalValue{Bytes{"v"}}}};
    // A long keeps its tag even where it would fit 64 bits, so reading it back does not turn it
    // into an int; the rows step over both ends of that range by one. Bytes that themselves start
    // with "b64:" are encoded, since written plainly they would read back as base64.
    const std::vector<Case> cases = {
        {"none", MarshalValue{}, R"(null)"},
        {"bool", MarshalValue{false}, R"(false)"},
        {"int", integer(-7), R"(-7)"},
        {"long", MarshalValue{BigInt(-5)}, R"("long:-5")"},
        {"big long", MarshalValue{BigInt(1) << 70}, R"("long:1180591620717411303424")"},
        {"long zero", MarshalValue{BigInt(0)}, R"("long:0")"},
        {"long at the 64-bit top", MarshalValue{BigInt(std::numeric_limits<std::int64_t>::max())},
         R"("long:9223372036854775807")"},
        {"long past the 64-bit top", MarshalValue{BigInt(std::numeric_limits<std::int64_t>::max()) + 1},
         R"("long:9223372036854775808")"},
        {"long at the 64-bit bottom", MarshalValue{BigInt(std::numeric_limits<std::int64_t>::min())},
         R"("long:-9223372036854775808")"},
        {"long past the 64-bit bottom", MarshalValue{BigInt(std::numeric_limits<std::int64_t>::min()) - 1},
         R"("long:-9223372036854775809")"},
        {"float", MarshalValue{2.0}, R"(2.0)"},
        {"float nan", MarshalValue{std::numeric_limits<double>::quiet_NaN()}, R"("float:nan")"},
        {"float inf", MarshalValue{std::numeric_limits<double>::infinity()}, R"("float:inf")"},
        {"float -inf", MarshalValue{-std::numeric_limits<double>::infinity()}, R"("float:-inf")"},
        {"bytes", MarshalValue{Bytes{"hello"}}, R"("bytes:hello")"},
        {"bytes starting b64:", MarshalValue{Bytes{"b64:"}}, R"("bytes:b64:YjY0Og==")"},
        {"bytes not UTF-8", MarshalValue{Bytes{"\xFF"}}, R"("bytes:b64:/w==")"},
        {"empty bytes", MarshalValue{Bytes{}}, R"("bytes:")"},
        {"str", MarshalValue{Str{"hello"}}, R"("utf8:hello")"},
        {"global", MarshalValue{Global{"a.b"}}, R"("global:a.b")"},
        {"tuple", MarshalValue{Tuple{{integer(1), MarshalValue{}}}}, R"({"tuple":[1,null]})"},
        {"list", MarshalValue{List{{integer(1)}}}, R"([1])"},
        {"instance", MarshalValue{Instance{"cls", integer(2)}}, R"({"instance":{"class":"cls","state":2}})"},
        {"reduce with a none state", MarshalValue{reduce},
         R"({"reduce":{"newobj":true,"callable":null,"args":{"tuple":[]},"state":null,"list_items":[1],"dict_items":[["utf8:k","bytes:v"]]}})"},
        {"callback", MarshalValue{Callback{MarshalValue{Str{"x"}}}}, R"({"callback":"utf8:x"})"},
    };
    for (const Case& c : cases) {
        // Comparing dumped text also pins the member order, such as "newobj" ahead of "callable",
        // which is not alphabetical.
        EXPECT_EQ(to_json(c.value).dump(), c.expected) << c.name;
    }
}

TEST(ToJson, KeyTextsOfEveryKindReadBackToTheKey)
{
    struct Case {
        MarshalValue key;
        std::string_view expected;
    };
    // Scalars carry their own tag, while containers put their whole JSON form after "json:".
    // Finite floats are spelled without an exponent: 1e21 becomes a 1 with 21 zeros, 1.5e-5
    // becomes 0.000015, and negative zero keeps its sign.
    const std::vector<Case> cases = {
        {MarshalValue{}, "none"},
        {MarshalValue{true}, "bool:true"},
        {integer(-3), "int:-3"},
        {MarshalValue{BigInt(1)}, "long:1"},
        {MarshalValue{BigInt(std::numeric_limits<std::int64_t>::min())}, "long:-9223372036854775808"},
        {MarshalValue{BigInt(std::numeric_limits<std::int64_t>::min()) - 1}, "long:-9223372036854775809"},
        {MarshalValue{1.0}, "float:1"},
        {MarshalValue{0.1}, "float:0.1"},
        {MarshalValue{-0.0}, "float:-0"},
        {MarshalValue{1e21}, "float:1000000000000000000000"},
        {MarshalValue{1.5e-5}, "float:0.000015"},
        {MarshalValue{std::numeric_limits<double>::quiet_NaN()}, "float:nan"},
        {MarshalValue{-std::numeric_limits<double>::infinity()}, "float:-inf"},
        {MarshalValue{Bytes{"a"}}, "bytes:a"},
        {MarshalValue{Bytes{"\xFF"}}, "bytes:b64:/w=="},
        {MarshalValue{Str{"a"}}, "utf8:a"},
        {MarshalValue{Global{"g"}}, "global:g"},
        {MarshalValue{List{{integer(1), integer(2)}}}, "json:[1,2]"},
        {MarshalValue{Tuple{{MarshalValue{Str{"x"}}}}}, R"(json:{"tuple":["utf8:x"]})"},
        {MarshalValue{Dict{{{MarshalValue{Str{"a"}}, integer(1)}}}}, R"(json:{"utf8:a":1})"},
        {MarshalValue{Instance{"c", MarshalValue{}}}, R"(json:{"instance":{"class":"c","state":null}})"},
        {MarshalValue{Callback{MarshalValue{}}}, R"(json:{"callback":null})"},
    };
    for (const Case& c : cases) {
        // Wrapping the key in a dict with one pair makes its text the only member name of the
        // object.
        const Json object = to_json(MarshalValue{Dict{{{c.key, MarshalValue{}}}}});
        ASSERT_EQ(object.size(), 1u);
        EXPECT_EQ(object.begin().key(), c.expected);
        auto back = parse_tagged_text(c.expected);
        ASSERT_TRUE(back) << c.expected << ": " << back.error().message();
        // The NaN row needs MarshalValue equality to hold between two NaNs, which plain double
        // comparison would deny.
        EXPECT_EQ(*back, c.key) << c.expected;
    }
}

TEST(ToJson, EqualKeyTextsKeepTheFirstPlaceAndTheLastValue)
{
    // Small dicts are searched, large ones indexed: both must treat repeated keys alike.
    for (const std::size_t size : {4u, 100u}) {
        Dict dict;
        for (std::size_t i = 0; i < size; ++i) {
            dict.pairs.emplace_back(integer(static_cast<std::int64_t>(i)), integer(0));
        }
        // Repeats the key already held by the second pair, with another value, so both place and
        // value can be told apart afterwards.
        dict.pairs.emplace_back(integer(1), MarshalValue{Str{"later"}});
        dict.pairs.emplace_back(MarshalValue{BigInt(1)}, integer(9)); // a different key text
        const Json object = to_json(MarshalValue{dict});
        // There are size + 2 pairs and two of them share a key text: for size 4, six pairs become
        // five members.
        ASSERT_EQ(object.size(), size + 1) << size;
        auto member = object.begin();
        ++member;
        EXPECT_EQ(member.key(), "int:1");
        EXPECT_EQ(member.value(), "utf8:later");
        EXPECT_EQ((--object.end()).key(), "long:1");
    }
}

TEST(FromJson, FaultInNestedJsonTextCarriesTheParsersDescription)
{
    auto value = parse_tagged_text("json:[1,");
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().kind, MarshalError::Kind::InvalidJson);
    EXPECT_TRUE(value.error().message().starts_with("invalid JSON encoding: bad nested json: "))
        << value.error().message();
    // The parser's own wording is not pinned, only that some text follows the prefix.
    EXPECT_GT(value.error().message().size(), std::string_view("invalid JSON encoding: bad nested json: ").size());
}

// The text of a "json:" key is parsed with the members of large objects indexed: a repeated name keeps its first
// place and takes the last value, as everywhere in the JSON form.
TEST(FromJson, NestedJsonTextWithManyMembers)
{
    std::string text = "json:{";
    for (int i = 0; i < 50'000; ++i) {
        text += "\"int:" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    // Every member before this one ends in a comma, so the repeated name closes the object as its
    // 50,001st member.
    text += R"("int:7":"utf8:again"})";
    auto value = parse_tagged_text(text);
    ASSERT_TRUE(value) << value.error().message();
    const auto& pairs = value->get_if<Dict>()->pairs;
    ASSERT_EQ(pairs.size(), 50'000U);
    // The keys were written in counting order, so the index equals the key as long as the repeat
    // stayed in its first place.
    EXPECT_EQ(pairs[7], (ValuePair{integer(7), MarshalValue{Str{"again"}}}));
    EXPECT_EQ(pairs.back(), (ValuePair{integer(49'999), integer(49'999)}));
}

// The JSON form keeps to the decoder's bound on dict keys inside keys, so nothing is written that Corvel could not
// read again.
TEST(FromJson, DictKeysNestedInsideKeysAtMostThreeLevels)
{
    // Hides the text helper of the same name. One level is {1: None}; each further level puts the
    // dict so far into a one-element tuple and makes that the key of a new dict, so nested(2) is
    // {({1: None},): None}.
    const auto nested = [](int levels) {
        MarshalValue value{Dict{{{integer(1), MarshalValue{}}}}};
        for (int level = 1; level < levels; ++level) {
            value = MarshalValue{Dict{{{MarshalValue{Tuple{{std::move(value)}}}, MarshalValue{}}}}};
        }
        return value;
    };
    auto three = from_json(to_json(nested(3)));
    ASSERT_TRUE(three) << three.error().message();
    EXPECT_EQ(*three, nested(3));
    // to_json writes the four levels without complaint; the refusal comes from from_json.
    auto four = from_json(to_json(nested(4)));
    ASSERT_FALSE(four);
    EXPECT_EQ(four.error().message(), "invalid JSON encoding: dict keys nested too deep");
}

// "long:" texts are held to the decoder's width, max_long_bytes, judged on the digits before any arithmetic: a
// text of a million digits took seconds to read. The widest values at both signs read; one past them does not.
TEST(FromJson, RefusesLongTextsWiderThanTheBound)
{
    // In two's complement, 128 bytes are 1024 bits with one for the sign, so they hold -2^1023 up
    // to 2^1023 - 1. This is the first positive value that does not fit.
    const BigInt top = BigInt(1) << 1023;
    const std::string refused = "error: invalid JSON encoding: long literal wider than 128 bytes";
    const auto long_text = [](const BigInt& value) { return "long:" + value.str(); };
    const std::string million_digits(1'000'000, '7');
    struct Case {
        std::string name;
        Json json; // built, not parsed: parsing a megabyte of JSON text would take longer than all else
        std::string expected;
    };
    // 2^1023 - 1 and 2^1023 have equally many digits, so a digit count alone cannot separate them.
    // Leading zeros do not count towards the width: a million of them before 42 still read as -42.
    // The member-name row shows that keys are held to the same bound.
    const std::vector<Case> cases = {
        {"2^1023 - 1", long_text(top - 1), Json(long_text(top - 1)).dump()},
        {"-2^1023", long_text(-top), Json(long_text(-top)).dump()},
        {"2^1023, as many digits", long_text(top), refused},
        {"-2^1023 - 1", long_text(-top - 1), refused},
        {"a million digits", "long:" + million_digits, refused},
        {"a million digits as a member name", Json::object({{"long:-" + million_digits, 1}}), refused},
        {"a million leading zeros", "long:-" + std::string(1'000'000, '0') + "42", R"("long:-42")"},
        {"nothing but zeros", "long:" + std::string(1'000, '0'), R"("long:0")"},
    };
    for (const Case& c : cases) {
        auto value = from_json(c.json);
        // Repeats the logic of from_json_outcome because that helper takes text and would have to
        // parse it.
        EXPECT_EQ(value ? to_json(*value).dump() : "error: " + value.error().message(), c.expected) << c.name;
    }
}

TEST(FromJson, ReadsFloatsWithoutLosingBits)
{
    // Includes the smallest subnormal and the largest finite double, along with 0.1, which has no
    // exact binary form.
    for (const double x : {0.1, -1e-300, 5e-324, 1.7976931348623157e308, 123456789.125}) {
        auto back = parse_tagged_text(float_text(x));
        ASSERT_TRUE(back) << float_text(x);
        // Bit patterns are compared, so a neighbouring double that would print much the same does
        // not pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*back->get_if<double>()), std::bit_cast<std::uint64_t>(x)) << x;
    }
}

// Recursive walks over JSON from outside (nested "json:" keys, pasted share texts) must not run out of stack.
TEST(JsonDepth, RefusesNestingDeeperThanAThousandLevels)
{
    const std::string too_deep = "error: invalid JSON encoding: nesting deeper than 1000 levels";
    struct Case {
        std::string name;
        std::string text;
        std::string expected;
    };
    // parse_json_text counts only brackets and braces, not the number inside them, so 1000 pass
    // and 1001 fail. In the string row, the escaped quote must not end the string, or the 2000
    // braces after it would be counted.
    const std::vector<Case> parse_cases = {
        {"1000 brackets", nested("[", "1", "]", 1000), "ok"},
        {"1001 brackets", nested("[", "1", "]", 1001), too_deep},
        {"1001 objects", nested(R"({"a":)", "1", "}", 1001), too_deep},
        {"brackets inside strings do not count",
         "[\"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"]", "ok"},
    };
    for (const Case& c : parse_cases) {
        auto parsed = parse_json_text(c.text);
        EXPECT_EQ(parsed ? "ok" : "error: " + parsed.error().message(), c.expected) << c.name;
    }

    // from_json counts the innermost value too: 999 lists and the number make 1000 levels. A tuple
    // node is one level although it is an object around an array. Text inside a key adds to the
    // depth around it: the dict, 998 lists and the number reach 1000. With 1001 brackets, the
    // key's text already fails while being parsed, hence the longer message.
    const std::vector<Case> from_json_cases = {
        {"1000 lists", nested("[", "1", "]", 999), "ok"},
        {"1001 lists", nested("[", "1", "]", 1000), too_deep},
        {"1000 tuples are 2000 JSON levels", nested(R"({"tuple":[)", "1", "]}", 999), "ok"},
        {"json: key at the bound", R"({"json:)" + nested("[", "1", "]", 998) + R"(":null})", "ok"},
        {"json: key past the bound", R"({"json:)" + nested("[", "1", "]", 999) + R"(":null})", too_deep},
        {"json: text itself too deep", R"({"json:)" + nested("[", "1", "]", 1001) + R"(":null})",
         "error: invalid JSON encoding: bad nested json: nesting deeper than 1000 levels"},
    };
    for (const Case& c : from_json_cases) {
        // Parsing with Json::parse instead of parse_json_text leaves the depth check of the outer
        // text to from_json alone.
        Json json = Json::parse(c.text);
        auto value = from_json(json);
        EXPECT_EQ(value ? "ok" : "error: " + value.error().message(), c.expected) << c.name;
    }
}

} // namespace
} // namespace keelcodec
