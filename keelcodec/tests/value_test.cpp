#include "keelcodec/error.hpp"
#include "keelcodec/value.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace keelcodec {
namespace {

TEST(TypeName, NamesAssignedAndUnassignedTypes)
{
    EXPECT_EQ(type_name(1), "NONE");
    EXPECT_EQ(type_name(27), "REFERENCE");
    EXPECT_EQ(type_name(45), "MARK");
    EXPECT_EQ(type_name(47), "LONG");
    for (std::uint8_t unassigned : {0, 24, 29, 30, 48, 63, 255}) {
        EXPECT_EQ(type_name(unassigned), "UNKNOWN") << int(unassigned);
    }
}

TEST(MarshalErrorTest, DisplaysEachKindWithItsPayload)
{
    struct Case {
        MarshalError error;
        std::string_view text;
    };
    for (const Case& c : {
             Case{MarshalError::unexpected_eof(), "unexpected end of stream"},
             Case{MarshalError::invalid("negative mapcount"), "invalid marshal stream: negative mapcount"},
             Case{MarshalError::invalid_reference(-1), "invalid TY_REFERENCE id -1"},
             Case{MarshalError::checksum_mismatch(), "adler32 checksum mismatch"},
             Case{MarshalError::unsupported("TY_COMPLEX"), "unsupported marshal feature: TY_COMPLEX"},
             Case{MarshalError::recursion_limit(), "maximum recursion depth reached"},
             Case{MarshalError::invalid_json("bad int literal x"), "invalid JSON encoding: bad int literal x"},
         }) {
        EXPECT_EQ(c.error.message(), c.text);
    }
}

TEST(MarshalValueTest, DictKeepsRepeatedKeysInOrderAndCopiesDeeply)
{
    MarshalValue dict{Dict{{{Str{"a"}, std::int64_t{1}}, {Str{"a"}, std::int64_t{2}}}}};
    MarshalValue copy = dict;
    copy.get_if<Dict>()->pairs[0].second = None{};
    const auto& pairs = dict.get_if<Dict>()->pairs;
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].second, MarshalValue{std::int64_t{1}});
    EXPECT_EQ(pairs[1].second, MarshalValue{std::int64_t{2}});
    EXPECT_NE(copy, dict);
}

TEST(MarshalValueTest, EqualityComparesFloatsBitForBitAndKindsApart)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(MarshalValue{nan}, MarshalValue{nan});
    EXPECT_NE(MarshalValue{nan}, MarshalValue{std::bit_cast<double>(std::bit_cast<std::uint64_t>(nan) | 1)});
    EXPECT_NE(MarshalValue{0.0}, MarshalValue{-0.0});
    EXPECT_NE(MarshalValue{Bytes{"a"}}, MarshalValue{Str{"a"}});
    EXPECT_NE(MarshalValue{std::int64_t{1}}, MarshalValue{BigInt(1)});
    EXPECT_NE(MarshalValue{Tuple{}}, MarshalValue{List{}});
}

} // namespace
} // namespace keelcodec
