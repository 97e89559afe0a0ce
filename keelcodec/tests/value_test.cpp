/*
 * Checks the value type on its own, without reading or writing a stream: the names of type
 * numbers, the display text of errors, and how tree nodes compare, copy and move. The node tests
 * rely on equality being strict about kind and bits, since most of their checks compare whole
 * nodes. Copies have to be independent at every depth, and a node must be able to change kind on
 * assignment without disturbing the node it was copied from.
 */
#include "keelcodec/big_int.hpp"
#include "keelcodec/error.hpp"
#include "keelcodec/value.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <vector>

namespace keelcodec {
namespace {

TEST(TypeName, NamesAssignedAndUnassignedTypes)
{
    EXPECT_EQ(type_name(1), "NONE");
    EXPECT_EQ(type_name(27), "REFERENCE");
    EXPECT_EQ(type_name(45), "MARK");
    EXPECT_EQ(type_name(47), "LONG");
    // Covers gaps between assigned numbers, the first number past LONG (48), the largest six-bit
    // tag (63), and 255, which no six-bit tag can reach, so the lookup has to cope with the whole
    // byte range.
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
    // The kinds with a payload show it after their fixed text; the others are fixed text alone.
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
    // Two pairs under the same key: a map-like container would merge them, but the pairs must stay
    // separate and in order, 1 before 2.
    MarshalValue dict{Dict{{{Str{"a"}, std::int64_t{1}}, {Str{"a"}, std::int64_t{2}}}}};
    MarshalValue copy = dict;
    // Changes a value inside the copy. Had the copy shared its pairs with the source, the source's
    // first value would no longer be 1 below.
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
    // The built-in == says a NaN differs from itself, so this passes only if the bits are
    // compared.
    EXPECT_EQ(MarshalValue{nan}, MarshalValue{nan});
    // Still a NaN, but with the lowest mantissa bit set, so the payload differs.
    EXPECT_NE(MarshalValue{nan}, MarshalValue{std::bit_cast<double>(std::bit_cast<std::uint64_t>(nan) | 1)});
    // The built-in == calls these two equal; only the sign bit sets them apart.
    EXPECT_NE(MarshalValue{0.0}, MarshalValue{-0.0});
    EXPECT_NE(MarshalValue{Bytes{"a"}}, MarshalValue{Str{"a"}});
    // The same number in both, yet INT and LONG have different tags and must not be mixed up.
    EXPECT_NE(MarshalValue{std::int64_t{1}}, MarshalValue{BigInt(1)});
    EXPECT_NE(MarshalValue{Tuple{}}, MarshalValue{List{}});
}

// A LONG's integer lives inside the node; numbers past two limbs keep their digits on the heap, so a shallow copy
// or a second destruction shows here (under the sanitizers above all).
TEST(MarshalValueTest, LongNodesKeepTheirIntegerThroughCopyMoveAndAssignment)
{
    // 200 bits, well past two 64-bit limbs, so the digits are on the heap; -5 in the loop covers
    // the case where they fit in the node.
    const BigInt huge = (BigInt(1) << 200) - 7;
    for (const BigInt& number : {BigInt(-5), huge, BigInt(-huge)}) {
        const MarshalValue original{number};
        MarshalValue copy = original;
        ASSERT_NE(copy.get_if<BigInt>(), nullptr);
        // Different addresses show that the copy has an integer of its own; the increment then
        // proves that its digits are separate too.
        EXPECT_NE(copy.get_if<BigInt>(), original.get_if<BigInt>());
        *copy.get_if<BigInt>() += 1;
        EXPECT_EQ(*original.get_if<BigInt>(), number);
        EXPECT_EQ(*copy.get_if<BigInt>(), BigInt(number + 1));

        MarshalValue moved = std::move(copy);
        EXPECT_EQ(*moved.get_if<BigInt>(), BigInt(number + 1));
        // Copy assignment over a node that already owns an integer: the old digits must be
        // released and the new ones duplicated, leaving original intact for the checks that
        // follow.
        moved = original;
        EXPECT_EQ(moved, original);
        MarshalValue other{BigInt(3)};
        other = std::move(moved);
        EXPECT_EQ(other, original);
        // Changing the kind has to destroy the integer first; assigning original again then builds
        // a new one where a string was.
        other = Str{"no longer a long"};
        EXPECT_EQ(other.get_if<BigInt>(), nullptr);
        other = original;
        EXPECT_EQ(*other.get_if<BigInt>(), number);
    }
    std::vector<MarshalValue> grown;
    for (int i = 0; i < 100; ++i) {
        // NOLINTNEXTLINE(performance-inefficient-vector-operation): no reserve, so that reallocations move every node
        grown.emplace_back(huge + i);
    }
    // The last element by itself shows little; growing to 100 elements without a reserve is what
    // sends the earlier nodes through repeated moves and destructions.
    EXPECT_EQ(grown[99], MarshalValue{huge + 99});
    EXPECT_LE(sizeof(MarshalValue), 48u); // a LONG node is no larger than it was
}

} // namespace
} // namespace keelcodec
