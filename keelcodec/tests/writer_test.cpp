/*
 * Pins down the bytes the encoder writes and checks that the reader takes them back. Small trees
 * are compared with exact hex, while large, deep or random ones go through encode and decode, or
 * through two ways of encoding that must agree. Both sides have to share the same limits: the
 * largest size a field can hold and the number of nested levels, where checksum blocks and reduce
 * tuples count as well. Trees built from separately encoded fragments must match a direct encode
 * byte for byte.
 */
#include "keelcodec/big_int.hpp"
#include "keelcodec/reader.hpp"
#include "keelcodec/writer.hpp"

#include "../src/size_field.hpp"
#include "keelcodec/tests/testing/hex.hpp"
#include "keelcodec/tests/testing/random_tree.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace keelcodec {
namespace {

using testing::from_hex;
using testing::to_hex;

// Fixes the type as a 64-bit integer, so a bare literal in a case table can't end up as another
// kind of node.
MarshalValue integer(std::int64_t value)
{
    return MarshalValue{value};
}

// The bytes after the '}' 01 header.
std::string body_hex(const MarshalValue& value)
{
    auto encoded = encode(value, {.checksum = false, .version = 1});
    // Returning the message as text makes a refused value show up as a readable mismatch in the
    // caller's comparison instead of a dereference of an empty result.
    if (!encoded) {
        return "error: " + encoded.error().message();
    }
    return to_hex(std::string_view(*encoded).substr(2));
}

// The innermost integer counts as a level: 1 gives the bare integer, 3 gives [[1]]. Passing 0
// gives the same tree as 1.
MarshalValue nested_lists(std::size_t levels)
{
    MarshalValue value{std::int64_t{1}};
    for (std::size_t i = 1; i < levels; ++i) {
        // Moving the inner tree keeps the build linear; copying it at each step would copy all
        // levels so far.
        value = MarshalValue{List{{std::move(value)}}};
    }
    return value;
}

TEST(Encoder, HeadersAndChecksumBlock)
{
    struct Case {
        MarshalValue value;
        EncodeOptions options;
        std::string_view expected;
    };
    // The check field is Adler-32 of the body in little-endian order: for the single byte 01 the
    // sums are 1 + 1 = 2 and 0 + 2 = 2, hence 02 00 02 00. Version 0 writes 7E and a zero map
    // count in place of 7D and the version byte, and other versions are written as given.
    const std::vector<Case> cases = {
        {integer(0), {.checksum = false, .version = 1}, "7D 01 08"},
        {integer(0), {.checksum = true, .version = 1}, "7D 01 1C 09 00 09 00 08"},
        {MarshalValue{}, {.checksum = false, .version = 0}, "7E 00 00 00 00 01"},
        {MarshalValue{}, {.checksum = true, .version = 0}, "7E 00 00 00 00 1C 02 00 02 00 01"},
        {MarshalValue{}, {.checksum = false, .version = 7}, "7D 07 01"},
    };
    for (const Case& c : cases) {
        auto encoded = encode(c.value, c.options);
        ASSERT_TRUE(encoded) << c.expected;
        EXPECT_EQ(to_hex(*encoded), c.expected);
    }
}

TEST(Encoder, WritesEachKindInItsMostCompactTag)
{
    struct Case {
        std::string_view name;
        MarshalValue value;
        std::string expected_hex;
    };
    // Becomes 23 25 24 2D 2D: a tuple of one holding just the empty args, then two marks that
    // close the empty list items and dict items.
    Reduce newobj;
    newobj.newobj = true;
    newobj.callable = integer(5); // not written: the NEWOBJ form has no callable
    newobj.args = MarshalValue{Tuple{}};
    Reduce reduce;
    reduce.args = MarshalValue{Tuple{}};
    Reduce full;
    // Its state makes the payload a tuple of three. The hex reads 22, 14 03, global f (02 01 66),
    // args (25 09), state (1F), list item 2 (06 02), mark, key k (0F 6B), value 3 (06 03), mark.
    // Dict items go key first here, the reverse of a plain dict, which puts the value first.
    full.callable = MarshalValue{Global{"f"}};
    full.args = MarshalValue{Tuple{{integer(1)}}};
    full.state = Box<MarshalValue>(MarshalValue{true});
    full.list_items = {integer(2)};
    full.dict_items = {{MarshalValue{Bytes{"k"}}, integer(3)}};

    // Many rows sit in pairs on either side of a form's limit. An INT of 127 fits one byte and 128
    // needs two. A LONG of 255 needs a 00 after its FF, because FF alone reads as -1. A byte
    // string of 254 keeps the one-byte size, while 255 has to use the long form since FF is its
    // marker.
    const std::vector<Case> cases = {
        {"none", MarshalValue{}, "01"},
        {"true", MarshalValue{true}, "1F"},
        {"false", MarshalValue{false}, "20"},
        {"int -1", integer(-1), "07"},
        {"int 1", integer(1), "09"},
        {"int 127", integer(127), "06 7F"},
        {"int -128", integer(-128), "06 80"},
        {"int 128", integer(128), "05 80 00"},
        {"int -32769", integer(-32769), "04 FF 7F FF FF"},
        {"int 2147483648", integer(2147483648), "03 00 00 00 80 00 00 00 00"},
        {"int min", integer(std::numeric_limits<std::int64_t>::min()), "03 00 00 00 00 00 00 00 80"},
        {"long 0", MarshalValue{BigInt(0)}, "2F 00"},
        {"long 1 stays a long", MarshalValue{BigInt(1)}, "2F 01 01"},
        {"long 127", MarshalValue{BigInt(127)}, "2F 01 7F"},
        {"long 128", MarshalValue{BigInt(128)}, "2F 02 80 00"},
        {"long 255", MarshalValue{BigInt(255)}, "2F 02 FF 00"},
        {"long 256", MarshalValue{BigInt(256)}, "2F 02 00 01"},
        {"long -1", MarshalValue{BigInt(-1)}, "2F 01 FF"},
        {"long -128", MarshalValue{BigInt(-128)}, "2F 01 80"},
        {"long -129", MarshalValue{BigInt(-129)}, "2F 02 7F FF"},
        {"long -32768", MarshalValue{BigInt(-32768)}, "2F 02 00 80"},
        {"long -256", MarshalValue{BigInt(-256)}, "2F 02 00 FF"},
        {"long 2^63-1", MarshalValue{(BigInt(1) << 63) - 1}, "2F 08 FF FF FF FF FF FF FF 7F"},
        {"long 2^63", MarshalValue{BigInt(1) << 63}, "2F 09 00 00 00 00 00 00 00 80 00"},
        {"long -2^63-1", MarshalValue{-(BigInt(1) << 63) - 1}, "2F 09 FF FF FF FF FF FF FF 7F FF"},
        {"long -2^15-1", MarshalValue{BigInt(-32769)}, "2F 03 FF 7F FF"},
        {"long -2^63", MarshalValue{-(BigInt(1) << 63)}, "2F 08 00 00 00 00 00 00 00 80"},
        {"float 0", MarshalValue{0.0}, "0B"},
        {"float -0", MarshalValue{-0.0}, "0B"},
        {"float 1.5", MarshalValue{1.5}, "0A 00 00 00 00 00 00 F8 3F"},
        {"float nan keeps its bits", MarshalValue{std::bit_cast<double>(0xFFF8000000000001ULL)},
         "0A 01 00 00 00 00 00 F8 FF"},
        {"empty bytes", MarshalValue{Bytes{}}, "0E"},
        {"one byte", MarshalValue{Bytes{"a"}}, "0F 61"},
        {"bytes", MarshalValue{Bytes{"ab"}}, "13 02 61 62"},
        {"254 bytes", MarshalValue{Bytes{std::string(254, 'x')}}, "13 FE " + to_hex(std::string(254, 'x'))},
        {"255 bytes", MarshalValue{Bytes{std::string(255, 'x')}}, "13 FF FF 00 00 00 " + to_hex(std::string(255, 'x'))},
        {"empty str", MarshalValue{Str{}}, "28"},
        {"str", MarshalValue{Str{"\xC3\xA9"}}, "2E 02 C3 A9"},
        {"global", MarshalValue{Global{"a.b"}}, "02 03 61 2E 62"},
        {"tuple0", MarshalValue{Tuple{}}, "24"},
        {"tuple1", MarshalValue{Tuple{{MarshalValue{}}}}, "25 01"},
        {"tuple2", MarshalValue{Tuple{{MarshalValue{}, MarshalValue{}}}}, "2C 01 01"},
        {"tuple", MarshalValue{Tuple{{MarshalValue{}, MarshalValue{}, MarshalValue{}}}}, "14 03 01 01 01"},
        {"list0", MarshalValue{List{}}, "26"},
        {"list1", MarshalValue{List{{MarshalValue{}}}}, "27 01"},
        {"list", MarshalValue{List{{MarshalValue{}, MarshalValue{}}}}, "15 02 01 01"},
        {"empty dict", MarshalValue{Dict{}}, "16 00"},
        {"dict writes value then key", MarshalValue{Dict{{{integer(1), MarshalValue{}}}}}, "16 01 01 09"},
        {"instance class as bytes", MarshalValue{Instance{"AB", MarshalValue{}}}, "17 13 02 41 42 01"},
        {"instance one-letter class", MarshalValue{Instance{"A", integer(0)}}, "17 0F 41 08"},
        {"callback", MarshalValue{Callback{integer(1)}}, "19 09"},
        {"newobj drops the callable", MarshalValue{newobj}, "23 25 24 2D 2D"},
        {"reduce", MarshalValue{reduce}, "22 2C 01 24 2D 2D"},
        {"reduce with state and items", MarshalValue{full}, "22 14 03 02 01 66 25 09 1F 06 02 2D 0F 6B 06 03 2D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(body_hex(c.value), c.expected_hex) << c.name;
    }
}

// A LONG that fits 64 bits takes the shortest form whole bytes allow; at each byte width's edges the form must grow
// by one byte exactly where the sign no longer fits, and read back as the same value.
TEST(Encoder, LongWithinSixtyFourBitsTakesTheFewestBytesAtEveryWidth)
{
    struct Case {
        BigInt value;
        std::size_t size;
    };
    std::vector<Case> cases;
    for (std::size_t width = 1; width <= 8; ++width) {
        // The first value whose top bit would be taken as the sign at this width. For width 1 it
        // is 128: 127 is 7F and -128 is 80, one byte each, while 128 becomes 80 00 and -129
        // becomes 7F FF. At width 8 the grown forms reach nine bytes.
        const BigInt edge = BigInt(1) << (8 * width - 1);
        cases.push_back({edge - 1, width});
        cases.push_back({edge, width + 1});
        cases.push_back({-edge, width});
        cases.push_back({-edge - 1, width + 1});
    }
    for (const Case& c : cases) {
        const auto encoded = encode(MarshalValue{c.value}, {.checksum = false, .version = 1});
        ASSERT_TRUE(encoded) << c.value;
        // Two header bytes, the tag and a one-byte size come before the number, which puts the
        // size byte at index 3. This holds because the largest size here, 9, is far below the long
        // form.
        ASSERT_EQ(encoded->size(), 2 + 2 + c.size) << c.value;
        EXPECT_EQ(static_cast<std::uint8_t>((*encoded)[3]), c.size) << c.value;
        const auto decoded = decode(*encoded);
        ASSERT_TRUE(decoded) << c.value;
        EXPECT_EQ(decoded->value, MarshalValue{c.value}) << c.value;
    }
}

// The encoder writes into room it grows ahead: a stream many times the first room, of items of every small size,
// the header and check block in front, must come out whole.
TEST(Encoder, StreamFarLargerThanItsFirstRoomReadsBack)
{
    // The byte strings alone add up to 244,650 bytes. Their sizes pass 255, so both size forms
    // occur, and the shift, taken modulo 90, yields integers on both sides of 64 bits. The added
    // 0.5 keeps each float from being zero, so none shrinks to the one-byte form.
    List items;
    for (std::size_t size = 0; size < 700; ++size) {
        items.items.emplace_back(Bytes{std::string(size, static_cast<char>('a' + size % 26))});
        items.items.emplace_back(BigInt(1) << size % 90);
        items.items.emplace_back(static_cast<double>(size) + 0.5);
    }
    const MarshalValue tree{std::move(items)};
    // With a check block, the sum stands in front of data that is written after it, so this path
    // needs its own round trip.
    for (const bool checksum : {false, true}) {
        const auto encoded = encode(tree, {.checksum = checksum, .version = 1});
        ASSERT_TRUE(encoded);
        const auto decoded = decode(*encoded);
        ASSERT_TRUE(decoded) << decoded.error().message();
        EXPECT_EQ(decoded->value, tree);
        // The reader reports whether it met a check block, so a block left out or added by mistake
        // is noticed even when the tree is right.
        EXPECT_EQ(decoded->checksum, checksum);
    }
}

TEST(Encoder, SizeFieldRefusesWhatTheReaderWouldTakeAsNegative)
{
    struct Case {
        std::size_t size;
        std::string_view expected;
    };
    // 2147483647 is the largest signed 32-bit size; one more would set the sign bit. The last case
    // has all its low 32 bits zero, so a check made after narrowing would let it through as size
    // 0.
    for (const Case& c : {Case{254, "FE"}, Case{255, "FF FF 00 00 00"}, Case{2147483647, "FF FF FF FF 7F"},
                          Case{2147483648, "error"}, Case{std::size_t{1} << 32, "error"}}) {
        std::string out;
        auto written = write_size(out, c.size);
        if (c.expected == "error") {
            ASSERT_FALSE(written) << c.size;
            // The message is compared as well, so a failure for another reason doesn't pass.
            EXPECT_EQ(written.error().message(), "invalid marshal stream: size too large to encode");
        }
        else {
            ASSERT_TRUE(written) << c.size;
            EXPECT_EQ(to_hex(out), c.expected);
        }
    }
}

// The encoder counts levels as the reader does, so whatever it writes reads back.
TEST(Encoder, RefusesTreesTheReaderWouldRefuseForDepth)
{
    struct Case {
        std::string_view name;
        MarshalValue value;
        bool checksum;
        bool accepted;
    };
    Reduce reduce;
    // The extra level is the tuple the record wraps around callable and args: record 1, tuple 2,
    // then the callable's 999 levels end at 1001.
    reduce.callable = nested_lists(999); // a tree of 1000 levels, but 1001 in the stream
    // The limit is approached from both sides for each source of depth. A checksum block takes one
    // level for itself, so 999 levels inside it reach exactly 1000 and pass, while 1000 levels
    // reach 1001 and are refused.
    const std::vector<Case> cases = {
        {"1000 levels", nested_lists(1000), false, true},
        {"1001 levels", nested_lists(1001), false, false},
        {"1000 levels inside a checksum block", nested_lists(1000), true, false},
        {"999 levels inside a checksum block", nested_lists(999), true, true},
        {"reduce tuple counts as a level", MarshalValue{reduce}, false, false},
    };
    for (const Case& c : cases) {
        auto encoded = encode(c.value, {.checksum = c.checksum, .version = 1});
        ASSERT_EQ(encoded.has_value(), c.accepted) << c.name;
        if (encoded) {
            // What the encoder accepts at the limit must also pass the reader's own count.
            auto decoded = decode(*encoded);
            ASSERT_TRUE(decoded) << c.name << ": " << decoded.error().message();
            EXPECT_EQ(decoded->value, c.value) << c.name;
        }
        else {
            EXPECT_EQ(encoded.error(), MarshalError::recursion_limit()) << c.name;
        }
    }
}

// Two things don't survive: the sign of a negative zero, since both zeros are written as tag 0B,
// and the callable of a newobj record, which has no place in that form. The instance is there to
// show that its neighbours come back unchanged.
TEST(Encoder, OutputReadsBackExceptTheDocumentedLosses)
{
    Reduce newobj;
    newobj.newobj = true;
    newobj.callable = MarshalValue{Global{"lost"}};
    newobj.args = MarshalValue{Tuple{}};
    const MarshalValue tree{
        List{{MarshalValue{-0.0}, MarshalValue{newobj}, MarshalValue{Instance{"C", MarshalValue{}}}}}};

    Reduce expected_newobj = newobj;
    expected_newobj.callable = MarshalValue{};
    // Equality compares float bits, so the zero must be spelled as positive here; -0.0 would not
    // match.
    const MarshalValue expected{
        List{{MarshalValue{0.0}, MarshalValue{expected_newobj}, MarshalValue{Instance{"C", MarshalValue{}}}}}};

    auto encoded = encode(tree, {.checksum = true, .version = 1});
    ASSERT_TRUE(encoded);
    auto decoded = decode(*encoded);
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ(decoded->value, expected);
    EXPECT_TRUE(decoded->checksum);
}

TEST(Encoder, WritesAnInstanceClassReadAsTextAsBytes)
{
    // The class name A arrives once as UTF-8 (2E 01 41) and once as UTF-16 (12 01 41 00). The tree
    // keeps just the name, so both are written back as the one-byte string 0F 41.
    for (const std::string_view stream : {"7D 01 17 2E 01 41 26", "7D 01 17 12 01 41 00 26"}) {
        auto decoded = decode(from_hex(stream));
        ASSERT_TRUE(decoded) << stream;
        EXPECT_EQ(body_hex(decoded->value), "17 0F 41 26") << stream;
    }
}

// A stream put together from the fragments of a dict's pairs is the stream encode writes for that dict.
TEST(Encoder, StreamFromFragmentsIsTheEncodedTree)
{
    // A fixed seed makes a failing round repeatable, and the round number is printed with the
    // mismatch.
    std::mt19937_64 rng(808);
    for (int i = 0; i < 300; ++i) {
        Dict dict;
        // One to seven pairs, each key distinct within its dict.
        for (int k = 0; k < 1 + i % 7; ++k) {
            dict.pairs.emplace_back(Bytes{"k" + std::to_string(k)}, testing::random_tree(rng, 4));
        }
        for (const bool checksum : {false, true}) {
            const EncodeOptions options{.checksum = checksum, .version = 1};
            StreamBuilder stream(options);
            // The pair count goes into the stream ahead of the pairs, so it must be known before
            // the first fragment is appended.
            ASSERT_TRUE(stream.begin_dict(dict.pairs.size()));
            for (const auto& [key, value] : dict.pairs) {
                // Value before key, as the dict form requires; the builder receives plain bytes,
                // so the order is up to the caller.
                stream.append(encode_fragment(value)->bytes);
                stream.append(encode_fragment(key)->bytes);
            }
            // Run with the check block too, so the sum over appended fragments must equal the sum
            // encode computes over the finished body.
            EXPECT_EQ(to_hex(std::move(stream).finish()), to_hex(*encode(MarshalValue{dict}, options))) << i;
        }
    }
}

// The levels a fragment spans tell where it may stand: exactly where encode would still write it.
TEST(Encoder, FragmentLevelsMatchTheEncodersDepthBound)
{
    MarshalValue nested{std::int64_t{1}};
    for (int i = 0; i < 9; ++i) {
        nested = MarshalValue{List{{std::move(nested)}}};
    }
    // Nine lists around one integer, which is why the fragment spans 10 levels.
    const auto fragment = encode_fragment(nested);
    ASSERT_TRUE(fragment);
    EXPECT_EQ(fragment->levels, 10U);
    // Placed under 990 list levels (depth 991) it just fits; one level more and encode refuses the whole tree.
    for (const std::uint32_t above : {990U, 991U}) {
        MarshalValue tree = nested;
        for (std::uint32_t i = 0; i < above; ++i) {
            tree = MarshalValue{List{{std::move(tree)}}};
        }
        // The lists above fill levels 1 to above, so the fragment's root stands at above + 1 and
        // its deepest node levels - 1 further down. With 990 that is 991 + 10 - 1 = 1000, which is
        // accepted; with 991 it is 1001, which is refused.
        const bool fits = above + 1 + fragment->levels - 1 <= max_depth;
        EXPECT_EQ(encode(tree, {.checksum = false, .version = 1}).has_value(), fits) << above;
    }
    // Without state or items, the depth comes just from the payload tuple, a level that appears in
    // the stream but not in the tree. A caller placing fragments by tree depth alone would be one
    // level short.
    const Reduce reduce{{}, {}, MarshalValue{}, MarshalValue{Tuple{}}, std::nullopt, false};
    EXPECT_EQ(encode_fragment(MarshalValue{reduce})->levels, 3U); // the record, its tuple, the tuple's items
}

} // namespace
} // namespace keelcodec
