/*
 * Exercises how a settings pack travels as text and as a file. Encoding goes from a SharePack to
 * compact JSON, then a raw DEFLATE stream, then unpadded URL-safe base64 behind "cvshare1:";
 * decoding runs that path backwards, also takes bare pack JSON, and then filters and checks the
 * groups. The file tests write a pack as indented JSON and read back either form. Tests start from
 * sample_pack for a full pack, or from pack_json and market_groups for hand-written JSON that can
 * be broken in one place. They share just constants, so they can run in any order, and error texts
 * are mostly compared in full.
 */
#include <corvel_core/share/share_file.hpp>
#include <corvel_core/share/share_probes.hpp>
#include <corvel_core/share/share_text.hpp>

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/named_pipe.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/python_script.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include "corvel-core/tests/testing/result_helpers.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

using corvel_core::decode_share_text;
using corvel_core::encode_share_text;
using corvel_core::Json;
using corvel_core::SettingsKind;
using corvel_core::SHARE_JSON_LIMIT;
using corvel_core::SHARE_TEXT_LIMIT;
using corvel_core::SharePack;
using corvel_core::testing::base64url;
using corvel_core::testing::error_of;
using corvel_core::testing::raw_deflate;
using corvel_core::testing::share_text_of;

// A pack with a ui group and a top-level group, a non-ASCII note, a double that is a whole number and a string that
// needs escapes.
SharePack sample_pack()
{
    SharePack pack;
    pack.app_version = "0.8.1";
    pack.created = 1700000000;
    pack.kind = SettingsKind::User;
    pack.note = "Grüße 舰队";
    // "overview" is inserted before "market", yet sample_compact_json lists "market" first, so the
    // expected bytes also pin that groups are not written in the order they were added.
    pack.groups["overview"] = Json::parse(R"({"bytes:overview": {"utf8:name": "utf8:a\"b\n"}})");
    pack.groups["market"] = Json::parse(R"({"bytes:market_orders": {"tuple": ["long:133500000000000000", 5]},
        "bytes:market_ratio": {"tuple": ["long:133500000000000000", 1.0]}})");
    return pack;
}

constexpr std::string_view sample_compact_json =
    R"({"format":1,"app_version":"0.8.1","created":1700000000,"kind":"user","note":"Grüße 舰队","groups":{)"
    R"("market":{"bytes:market_orders":{"tuple":["long:133500000000000000",5]},)"
    R"("bytes:market_ratio":{"tuple":["long:133500000000000000",1.0]}},)"
    R"("overview":{"bytes:overview":{"utf8:name":"utf8:a\"b\n"}}}})";

// A minimal importable pack's JSON, with `groups` as its groups member.
std::string pack_json(std::string_view groups, std::string_view kind = "user")
{
    // The groups text is pasted in unparsed, so callers can pass repeated members, wrong types or
    // extreme nesting that a Json value could not hold or would normalize first.
    return R"({"format":1,"app_version":"0.8.1","created":5,"kind":")" + std::string(kind) + R"(","groups":)" +
           std::string(groups) + "}";
}

// One key with one value is enough for a user pack to decode. Tests that break something else
// start from it, so that the break is the sole reason for a refusal.
const std::string market_groups = R"({"market":{"bytes:market_orders":{"tuple":["long:1",5]}}})";

TEST(ShareText, DecodesWithPythonsStandardBase64AndZlib)
{
    const auto text = encode_share_text(sample_pack());
    ASSERT_TRUE(text.has_value()) << text.error();
    // The search starts at index 9, just past "cvshare1:", because the colon is outside the
    // alphabet. Finding nothing after it also proves that no "=" padding is written.
    EXPECT_EQ(text->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 9),
              std::string::npos);
    ASSERT_TRUE(text->starts_with("cvshare1:"));

    corvel_core::testing::TempDir dir;
    const auto file = dir.write("share.txt", *text);
    // Python rebuilds the padding that the encoder leaves out: a body of 10 characters gets -10 %
    // 4 = 2 "=" signs. The window size -15 tells zlib to expect a raw stream without header or
    // checksum. Writing to sys.stdout.buffer passes the bytes on without newline or encoding
    // changes, so they can be compared directly with the expected JSON.
    RUN_PYTHON_OR_SKIP(run, dir.path(), R"(import base64, sys, zlib
text = open(sys.argv[1], encoding="ascii").read()
body = text[len("cvshare1:"):]
data = zlib.decompress(base64.urlsafe_b64decode(body + "=" * (-len(body) % 4)), -15)
sys.stdout.buffer.write(data)
)",
                       {corvel_core::testing::python_path(file)});
    EXPECT_EQ(run->status, 0) << run->output;
    EXPECT_EQ(run->output, sample_compact_json);
}

TEST(ShareText, EncodedPackDecodesToTheSamePack)
{
    const auto text = encode_share_text(sample_pack());
    ASSERT_TRUE(text.has_value());
    const auto pack = decode_share_text(*text);
    ASSERT_TRUE(pack.has_value()) << pack.error();
    // Packs are compared through their JSON, so a member that the writer leaves out would not be
    // noticed here; the exact-bytes test above covers what is written.
    EXPECT_EQ(corvel_core::share_pack_json(*pack), corvel_core::share_pack_json(sample_pack()));
}

TEST(ShareText, PackWithoutNoteHasNoNoteMemberAndANoteKeepsItsSpaces)
{
    SharePack pack = sample_pack();
    // An absent note must leave the member out altogether; writing it as null would make contains
    // return true.
    pack.note.reset();
    EXPECT_FALSE(corvel_core::share_pack_json(pack).contains("note"));

    const auto decoded = decode_share_text(
        share_text_of(R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user","note":"  spaced  ","groups":)" +
                      market_groups + "}"));
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    // Decoding keeps the spaces around a note as they came. Trimming happens just when a new pack
    // is made with SharePack::create, so a pack passed on by others keeps its text.
    EXPECT_EQ(decoded->note, "  spaced  ");
    EXPECT_EQ(corvel_core::share_pack_json(*decoded)["note"], "  spaced  ");
}

TEST(ShareText, WhiteSpaceAnywhereAfterThePrefixAndAroundTheTextIsIgnored)
{
    const std::string text = share_text_of(pack_json(market_groups));
    const std::string body = text.substr(9);
    std::string wrapped = "cvshare1:";
    // The body is cut every 7 characters. The offsets 0, 7, 14 alternate between even and odd, so
    // the separators alternate between a line break with indentation and a tab, a space and the
    // ideographic space.
    for (std::size_t at = 0; at < body.size(); at += 7)
        wrapped += body.substr(at, 7) + (at % 2 == 0 ? "\r\n  " : "\t \xE3\x80\x80"); // U+3000 ideographic space
    // The last variant starts with a no-break space (U+00A0) and ends with a line separator
    // (U+2028). Trimming must therefore know Unicode white space; an ASCII-only trim would leave
    // the prefix hidden behind the first of these.
    for (const std::string& variant : {" \n" + text + "\t\n", wrapped, "\xC2\xA0" + text + "\xE2\x80\xA8"}) {
        const auto pack = decode_share_text(variant);
        ASSERT_TRUE(pack.has_value()) << pack.error() << " for " << variant;
        EXPECT_EQ(pack->groups, decode_share_text(text)->groups);
    }
}

TEST(ShareText, PastedPackJsonDecodesLikeShareText)
{
    const std::string json_text = pack_json(market_groups);
    // The white space comes before the opening brace, so the decoder has to trim before it decides
    // between share text and JSON.
    const auto pasted = decode_share_text("\n  " + json_text + "\n");
    ASSERT_TRUE(pasted.has_value()) << pasted.error();
    EXPECT_EQ(corvel_core::share_pack_json(*pasted),
              corvel_core::share_pack_json(*decode_share_text(share_text_of(json_text))));
}

TEST(ShareText, RepeatedMemberKeepsItsFirstPlaceAndLastValue)
{
    // Small objects and large ones (whose names the reader indexes) must agree.
    for (const int size : {3, 40}) {
        // With size 3 the object reads market_0, market_1, market_2, market_1. The expected result
        // has three members, with market_1 still second but holding "utf8:again".
        std::string members;
        Json expected = Json::object();
        for (int i = 0; i < size; ++i) {
            const std::string key = "bytes:market_" + std::to_string(i);
            members += "\"" + key + "\":" + std::to_string(i) + ",";
            expected[key] = i;
        }
        members += R"("bytes:market_1":"utf8:again")";
        // Assigning to a name that is already there changes its value and leaves its position,
        // which is the behaviour the reader has to match.
        expected["bytes:market_1"] = "utf8:again";
        const auto pack = decode_share_text(pack_json(R"({"market":{)" + members + "}}"));
        ASSERT_TRUE(pack.has_value()) << pack.error();
        // Comparing the dumped text makes the order of the members count as well as their values.
        EXPECT_EQ(pack->groups.at("market").dump(), expected.dump()) << size;
    }
}

TEST(ShareText, RefusesDamagedTextWithItsExactMessage)
{
    const std::string text = share_text_of(pack_json(market_groups));
    // Which message applies depends on how far decoding got. Text with the prefix whose body
    // cannot be turned back into UTF-8 is damaged. Text without the prefix that is not JSON, or a
    // body that inflates cleanly to something other than JSON, is not a share.
    const std::string damaged = "The pasted text is incomplete or damaged";
    const std::string not_a_share = "This is not a share file";
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    // The second padding case adds at least four signs: a body of 110 characters has 110 % 4 = 2,
    // so 2 + 4 = 6 are added, giving 116. In "AB" the 12 bits are 000000 000001; the first eight
    // make one byte and the four left over are 0001, where they must be zero. "AAAAA" leaves one
    // character in its second group, and six bits cannot fill a byte. The byte-order marks are
    // refused both before pasted JSON and inside share text.
    const std::vector<Case> cases{
        {"empty text", "", not_a_share},
        {"white space only", " \n\t", not_a_share},
        {"prefix in capitals", "CVSHARE1:" + text.substr(9), not_a_share},
        {"padding", text + "=", damaged},
        {"padding to a multiple of four", text + std::string((4 - text.substr(9).size() % 4) % 4 + 4, '='), damaged},
        {"lost its last characters", text.substr(0, text.size() - 6), damaged},
        {"lost its last character", text.substr(0, text.size() - 1), damaged},
        // The base64 decoder stops at a foreign character and reports success; the rest must not be dropped.
        {"foreign character inside", text.substr(0, 20) + "!" + text.substr(20), damaged},
        {"standard alphabet characters", text.substr(0, 20) + "+/" + text.substr(20), damaged},
        {"non-zero unused bits", "cvshare1:AB", damaged},
        {"a single character in the last group", "cvshare1:AAAAA", damaged},
        {"prefix alone", "cvshare1:", damaged},
        {"not a DEFLATE stream", "cvshare1:" + base64url("not deflate at all"), damaged},
        {"bytes after the stream", "cvshare1:" + base64url(raw_deflate(pack_json(market_groups)) + "xyz"), damaged},
        {"inflates to bytes that are not UTF-8", "cvshare1:" + base64url(raw_deflate("{\"a\":\"\xFF\"}")), damaged},
        {"inflates to text that is not JSON", share_text_of("hello"), not_a_share},
        {"two JSON values", pack_json(market_groups) + " {}", not_a_share},
        {"byte-order mark before the JSON", "\xEF\xBB\xBF" + pack_json(market_groups), not_a_share},
        {"byte-order mark inside share text", share_text_of("\xEF\xBB\xBF" + pack_json(market_groups)), not_a_share},
    };
    for (const Case& c : cases) {
        const auto result = decode_share_text(c.text);
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
    }
}

TEST(ShareText, InflatedJsonMayHoldExactlyFourMebibytes)
{
    const std::string json_text = pack_json(market_groups);
    // Trailing spaces are valid after a JSON value, so the text can be padded to the exact limit
    // and still be a pack. One more space is then wrong for its size alone.
    const std::string at_limit = json_text + std::string(SHARE_JSON_LIMIT - json_text.size(), ' ');
    ASSERT_EQ(at_limit.size(), 4194304u);
    const auto accepted = decode_share_text(share_text_of(at_limit));
    EXPECT_TRUE(accepted.has_value()) << accepted.error();

    const auto refused = decode_share_text(share_text_of(at_limit + " "));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "The pasted share is too large");

    // A stream that inflates to far more stops at the limit instead of growing without bound.
    const auto bomb = decode_share_text(share_text_of(std::string(std::size_t{64} * 1024 * 1024, ' ')));
    // 64 MiB of spaces holds no JSON value at all, so getting the size message rather than "not a
    // share file" shows that the limit acts during inflation, before parsing.
    ASSERT_FALSE(bomb.has_value());
    EXPECT_EQ(bomb.error(), "The pasted share is too large");
}

// Share text longer than the largest pack can encode to, and pasted pack JSON longer than a pack may be, are refused
// before any of it is decoded. The longest text our own encoder writes, of 4 MiB that do not compress, is within the
// bound even when wrapped over lines.
TEST(ShareText, TextLongerThanTheLargestPackEncodesToIsRefusedUnread)
{
    std::string noise(SHARE_JSON_LIMIT, '\0');
    // The fixed seed gives the same noise on each run, so the measured length does not vary.
    // Random bytes barely compress, which makes this the worst case for the encoder.
    std::mt19937 random(38);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const std::size_t longest = share_text_of(noise).size();
    // Base64 turns 4 MiB into about 5.6 million characters. Wrapped at 76 per line with
    // two-character line breaks, that adds roughly 73,600 breaks or 147,000 characters, and the
    // total still has to fit. Lowering SHARE_TEXT_LIMIT below this sum would refuse packs that the
    // encoder itself can write.
    EXPECT_LE(longest + 2 * (longest / 76 + 1), SHARE_TEXT_LIMIT);

    // This text is exactly SHARE_TEXT_LIMIT long with its prefix. The white space put around it
    // next takes it past the limit, yet the answer is "damaged", so the length is measured after
    // trimming. A single further "A" changes the answer to "too large".
    const std::string at_limit = "cvshare1:" + std::string(SHARE_TEXT_LIMIT - 9, 'A');
    EXPECT_EQ(error_of(decode_share_text("\n " + at_limit + "\n")), "The pasted text is incomplete or damaged");
    EXPECT_EQ(error_of(decode_share_text(at_limit + "A")), "The pasted share is too large");

    const std::string json_text = pack_json(market_groups);
    // Pasted JSON is held to the smaller SHARE_JSON_LIMIT. One space past it is refused although
    // share text of that length would still be within its own limit.
    const std::string json_at_limit = json_text + std::string(SHARE_JSON_LIMIT - json_text.size(), ' ');
    const auto accepted = decode_share_text(json_at_limit);
    EXPECT_TRUE(accepted.has_value()) << accepted.error();
    EXPECT_EQ(error_of(decode_share_text(json_at_limit + " ")), "The pasted share is too large");
}

// A share of a few kilobytes may inflate to a "long:" text of a million digits, whose reading took seconds on the
// window's thread when pasted; it is refused as wider than the codec takes, while a wide one within it travels.
TEST(ShareText, LongTextsWiderThanTheCodecTakesAreRefused)
{
    const auto market_long = [](const std::string& digits) {
        return R"({"market":{"bytes:market_orders":{"tuple":["long:)" + digits + R"(",5]}}})";
    };
    const std::string million_digits = share_text_of(pack_json(market_long(std::string(1'000'000, '9'))));
    // The small size shows that the limit on text length cannot catch this input; the refusal has
    // to come from the width check on the literal.
    EXPECT_LT(million_digits.size(), 8'000U);
    EXPECT_EQ(error_of(decode_share_text(million_digits)),
              "Share file is damaged: invalid JSON encoding: long literal wider than 128 bytes");

    // 300 nines need 997 bits, since 300 times log2(10) is about 996.6. That is 125 bytes, just
    // under the 128 that the error message names.
    const std::string wide = market_long(std::string(300, '9'));
    const auto kept = decode_share_text(share_text_of(pack_json(wide)));
    ASSERT_TRUE(kept.has_value()) << kept.error();
    EXPECT_EQ(kept->groups.at("market"), Json::parse(wide)["market"]);
}

TEST(ShareText, DeeplyNestedPackIsRefusedWithoutACrash)
{
    const std::size_t levels = 100000;
    // The brackets are balanced, so the JSON is well formed and depth is its only defect. A reader
    // or destructor that recursed once per level could exhaust the stack at 100,000 levels.
    const std::string nested = std::string(levels, '[') + std::string(levels, ']');
    const std::string json_text = pack_json(R"({"market":{"bytes:market_x":)" + nested + "}}");
    for (const std::string& text : {json_text, share_text_of(json_text)}) {
        const auto result = decode_share_text(text);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "Share file is damaged: its settings are nested too deeply");
    }
    // Nesting alone is refused too, whatever is inside.
    const auto bare = decode_share_text(std::string(levels, '['));
    ASSERT_FALSE(bare.has_value());
    // These brackets are never closed, so a reader that went on to the end would report a syntax
    // error. The depth message shows that the limit acts while reading, before the missing
    // brackets can matter.
    EXPECT_EQ(bare.error(), "Share file is damaged: its settings are nested too deeply");
}

TEST(ShareText, FormatMemberDecidesBeforeAnythingElse)
{
    // A newer format may have changed the other members, so this message must win even when they
    // are missing or make no sense, as in {"format":2}.
    const std::string newer = "This share was made with a newer version of Corvel. Update to import it.";
    struct Case {
        std::string json;
        std::string error; // empty: decodes
    };
    // An integer above 1 counts as newer however large it is, including 18446744073709551615, the
    // largest 64-bit value, and one too wide for 64 bits. A repeated member takes its last value,
    // so 1 then 3 is newer. A fraction such as 2.0, a string or a negative number is a type error
    // instead. Format 0 is accepted.
    const std::vector<Case> cases{
        {R"({"format":2})", newer},
        {R"({"format":7,"kind":"nonsense"})", newer},
        {R"({"format":18446744073709551615})", newer},
        {R"({"format":100000000000000000000000000000})", newer},
        {R"({"format":1,"format":3})", newer},
        {R"({"format":2.0,"app_version":"0.8.1","created":5,"kind":"user","groups":)" + market_groups + "}",
         "Share file is damaged: invalid type for field `format`, expected a 32-bit unsigned integer"},
        {R"({"format":"2","app_version":"0.8.1","created":5,"kind":"user","groups":)" + market_groups + "}",
         "Share file is damaged: invalid type for field `format`, expected a 32-bit unsigned integer"},
        {R"({"format":-2,"app_version":"0.8.1","created":5,"kind":"user","groups":)" + market_groups + "}",
         "Share file is damaged: invalid type for field `format`, expected a 32-bit unsigned integer"},
        {R"({"format":0,"app_version":"0.8.1","created":5,"kind":"user","groups":)" + market_groups + "}", ""},
    };
    for (const Case& c : cases) {
        const auto result = decode_share_text(c.json);
        if (c.error.empty())
            EXPECT_TRUE(result.has_value()) << c.json << ": " << result.error();
        else
            EXPECT_EQ(error_of(result), c.error) << c.json;
    }
}

TEST(ShareText, RefusesPacksWhoseMembersAreMissingOrOfTheWrongType)
{
    struct Case {
        std::string json;
        std::string reason;
    };
    // Most of these packs have an empty groups object, which on its own would give the "contains
    // nothing" message. Getting the specific reason instead shows that the members are checked
    // before the groups are filtered. The kind is matched exactly, so "User" is refused.
    const std::vector<Case> cases{
        {"[1]", "expected a share pack object"},
        {R"({"app_version":"0.8.1","created":5,"kind":"user","groups":{}})", "missing field `format`"},
        {R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user"})", "missing field `groups`"},
        {R"({"format":1,"created":5,"kind":"user","groups":{}})", "missing field `app_version`"},
        {R"({"format":1,"app_version":1,"created":5,"kind":"user","groups":{}})",
         "invalid type for field `app_version`, expected a string"},
        {R"({"format":1,"app_version":"0.8.1","created":-1,"kind":"user","groups":{}})",
         "invalid type for field `created`, expected a 64-bit unsigned integer"},
        {R"({"format":1,"app_version":"0.8.1","created":5,"kind":"User","groups":{}})",
         "field `kind` must be \"user\" or \"char\""},
        {R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user","note":3,"groups":{}})",
         "invalid type for field `note`, expected a string or null"},
        {R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user","groups":[]})",
         "invalid type for field `groups`, expected an object"},
        {R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user","groups":{"market":[]}})",
         "group `market` is not an object"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(decode_share_text(c.json)), "Share file is damaged: " + c.reason) << c.json;

    // A null note reads as no note, and the unknown member "extra" is passed over without an
    // error.
    const auto null_note = decode_share_text(
        R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user","note":null,"extra":[],"groups":)" +
        market_groups + "}");
    ASSERT_TRUE(null_note.has_value()) << null_note.error();
    EXPECT_FALSE(null_note->note.has_value());
}

TEST(ShareText, DropsGroupsThisVersionCannotImport)
{
    const std::string nothing = "This share contains nothing this version of Corvel can import";
    // Each pack is well formed but ends up with no groups: they are of a kind that is not
    // imported, unknown, empty, or not allowed in a character pack. The last pack has none to
    // begin with. These get their own message because the file is not damaged.
    const std::vector<std::string> refused_packs{
        pack_json(R"({"windows":{"bytes:windows":{}}})"),
        pack_json(R"({"search_history":{"bytes:editHistory":{"tuple":["long:1",[]]}}})"),
        pack_json(R"({"no_such_group":{"bytes:x":1}})"),
        pack_json(R"({"market":{},"overview":{}})"),
        pack_json(market_groups, "char"),
        pack_json("{}"),
    };
    for (const std::string& json_text : refused_packs)
        EXPECT_EQ(error_of(decode_share_text(json_text)), nothing) << json_text;

    // One importable group is enough. "windows" is dropped for its name and "audio" for being
    // empty, and neither stops "market" from being kept.
    const auto mixed = decode_share_text(pack_json(
        R"({"windows":{"bytes:windows":{}},"audio":{},"market":{"bytes:market_orders":{"tuple":["long:1",5]}}})"));
    ASSERT_TRUE(mixed.has_value()) << mixed.error();
    ASSERT_EQ(mixed->groups.size(), 1u);
    EXPECT_TRUE(mixed->groups.contains("market"));
}

TEST(ShareText, EveryKeyMustBelongToItsGroupAndRebuildAsASettingsValue)
{
    struct Case {
        std::string groups;
        std::string error; // empty: decodes
    };
    // One foreign key refuses the whole pack; it is not dropped the way a foreign group is. The
    // name is compared without its type tag, so "utf8:overview" passes like "bytes:overview"
    // would, and the message says "audio" rather than "bytes:audio". In the market case
    // "bytes:quickbarX" is accepted and only "camera" is named.
    const std::vector<Case> cases{
        {R"({"overview":{"bytes:overview":{},"bytes:audio":{}}})",
         R"(Share file is damaged: "audio" doesn't belong to overview)"},
        {R"({"overview":{"utf8:overview":{},"bytes:defaultoverview":{}}})", ""},
        {R"({"overview":{"overviewX":{}}})", R"(Share file is damaged: "overviewX" doesn't belong to overview)"},
        {R"({"market":{"bytes:market_orders":1,"bytes:quickbarX":2,"bytes:camera":3}})",
         R"(Share file is damaged: "camera" doesn't belong to market)"},
        {R"({"overview":{"foo:overview":{}}})",
         "Share file is damaged: invalid JSON encoding: string value/key without a recognized prefix: foo:overview"},
        {R"({"market":{"bytes:market_orders":"plain"}})",
         "Share file is damaged: invalid JSON encoding: string value/key without a recognized prefix: plain"},
    };
    for (const Case& c : cases) {
        const auto result = decode_share_text(pack_json(c.groups));
        if (c.error.empty())
            EXPECT_TRUE(result.has_value()) << c.groups << ": " << result.error();
        else
            EXPECT_EQ(error_of(result), c.error) << c.groups;
    }
}

TEST(ShareText, ProbesGroupIsRebuiltFromItsValidFormations)
{
    using corvel_core::testing::formation;
    Json probes = *corvel_core::formations_to_share_group({formation("  Spread ", {{1, 2, 3, 1000}}, 5),
                                                           formation("No range", {{1, 2, 3, 0}}, 6),
                                                           formation("Point", {{4, 5, 6, 7}}, 9)});
    // Neither of these two keys may survive. The value of "bytes:stray" has no type tag, which in
    // a market group would refuse the whole pack; in "probes" it is discarded because the group is
    // built anew from its formations.
    probes["bytes:probescanning.selectedFormationID"] = Json{{"tuple", Json::array({"long:1", 9})}};
    probes["bytes:stray"] = "not even a tagged text";
    const auto pack = decode_share_text(share_text_of(pack_json(R"({"probes":)" + probes.dump() + "}")));
    ASSERT_TRUE(pack.has_value()) << pack.error();
    const Json& group = pack->groups.at("probes");
    EXPECT_EQ(group.size(), 1u);
    EXPECT_TRUE(group.contains("bytes:probescanning.customFormations"));
    // "Spread" loses its outer spaces, "No range" is gone because its last number is 0, and the
    // two that remain are renumbered from 0 in their order: 5 becomes 0 and 9 becomes 1.
    EXPECT_EQ(corvel_core::formations_from_share_group(group),
              (std::vector{formation("Spread", {{1, 2, 3, 1000}}, 0), formation("Point", {{4, 5, 6, 7}}, 1)}));

    // A "probes" group without a valid formation, or an empty one, is kept holding none.
    const Json invalid_only = *corvel_core::formations_to_share_group({formation("", {{1, 2, 3, 4}})});
    // This differs from the other groups: an empty "market" is dropped, while an empty "probes"
    // stays and decodes to an empty list. The first pack holds one formation with an empty name,
    // which makes it invalid.
    for (const std::string& groups : {R"({"probes":)" + invalid_only.dump() + "}", std::string(R"({"probes":{}})")}) {
        const auto empty = decode_share_text(pack_json(groups));
        ASSERT_TRUE(empty.has_value()) << empty.error();
        EXPECT_TRUE(empty->groups.at("probes").contains("bytes:probescanning.customFormations"));
        EXPECT_TRUE(corvel_core::formations_from_share_group(empty->groups.at("probes")).empty());
    }
    // Formations live in account files: a character pack cannot carry them.
    EXPECT_EQ(error_of(decode_share_text(pack_json(R"({"probes":{}})", "char"))),
              "This share contains nothing this version of Corvel can import");
}

TEST(SharePack, NewPackTakesTheClockAndTheTrimmedNote)
{
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000123);
    // The note starts with the ideographic space U+3000 and ends with a line break, so trimming
    // here also has to cover Unicode white space.
    const SharePack pack = SharePack::create(SettingsKind::Char, "\u3000 my note \n");
    EXPECT_EQ(pack.format, 1u);
    EXPECT_EQ(pack.app_version, "0.8.1");
    EXPECT_EQ(pack.created, 1700000123u);
    EXPECT_EQ(pack.kind, SettingsKind::Char);
    EXPECT_EQ(pack.note, "my note");
    EXPECT_TRUE(pack.groups.empty());
    // A note of nothing but white space becomes no note at all, not an empty string, so its pack
    // is written without the member.
    EXPECT_FALSE(SharePack::create(SettingsKind::User, " \t ").note.has_value());
    EXPECT_FALSE(SharePack::create(SettingsKind::User, std::nullopt).note.has_value());

    // created is unsigned, so a clock 50 seconds before 1970 has to be held at 0; converting -50
    // directly would wrap to an enormous number.
    const auto before_1970 = corvel_core::testing::ScopedClock::at_unix_seconds(-50);
    EXPECT_EQ(SharePack::create(SettingsKind::User, std::nullopt).created, 0u);
}

TEST(ShareFile, IsPrettyJsonWithTwoSpaceIndentAndNoFinalLineBreak)
{
    SharePack pack = sample_pack();
    pack.note.reset();
    // The empty array and the empty object are here because they must stay on one line as [] and
    // {}, without a line break inside.
    pack.groups = {{"market", Json::parse(R"({"bytes:market_orders":{"tuple":["long:1",[]]},"bytes:market_x":{}})")}};
    const auto bytes = corvel_core::share_pack_pretty_json(pack);
    ASSERT_TRUE(bytes.has_value());
    // The line breaks and leading spaces of this literal are part of the expected bytes.
    // Re-indenting it to match the surrounding code would make the test fail.
    EXPECT_EQ(*bytes, R"({
  "format": 1,
  "app_version": "0.8.1",
  "created": 1700000000,
  "kind": "user",
  "groups": {
    "market": {
      "bytes:market_orders": {
        "tuple": [
          "long:1",
          []
        ]
      },
      "bytes:market_x": {}
    }
  }
})");
}

TEST(ShareFile, WritesAndReadsBackAPackOrShareText)
{
    corvel_core::testing::TempDir dir;
    const auto path = dir.path() / "pack.cvshare";
    ASSERT_TRUE(corvel_core::write_share_file(sample_pack(), path).has_value());
    const auto read = corvel_core::read_share_file(path);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(corvel_core::share_pack_json(*read), corvel_core::share_pack_json(sample_pack()));

    // Writing replaces the whole of a longer file.
    SharePack small = sample_pack();
    small.groups.erase("overview");
    ASSERT_TRUE(corvel_core::write_share_file(small, path).has_value());
    EXPECT_EQ(corvel_core::testing::read_text(path), *corvel_core::share_pack_pretty_json(small));

    // A share file may hold share text instead of JSON, and the line break that editors add at the
    // end does not matter.
    const auto text_file = dir.write("text.cvshare", *encode_share_text(small) + "\n");
    const auto from_text = corvel_core::read_share_file(text_file);
    ASSERT_TRUE(from_text.has_value()) << from_text.error();
    EXPECT_EQ(from_text->groups, small.groups);
}

TEST(ShareFile, RefusesFilesThatAreNotShareFiles)
{
    corvel_core::testing::TempDir dir;
    const std::string json_text = pack_json(market_groups);
    // The padding is line breaks this time, which JSON allows after the value just like spaces.
    const std::string at_limit = json_text + std::string(SHARE_JSON_LIMIT - json_text.size(), '\n');
    // A file over the limit whose last read byte cuts a character in two is still too large, not "not UTF-8".
    const std::string cut_character = json_text + std::string(SHARE_JSON_LIMIT - json_text.size(), ' ') + "é";
    // Share text may be longer than pack JSON: white space inside it is ignored, so it is spread to any length.
    const std::string encoded = share_text_of(json_text);
    // The spaces go in after character 20, which is 9 of prefix and 11 of body. The result is
    // exactly size characters long, provided size is not below encoded.size(); the unsigned
    // subtraction would wrap otherwise.
    const auto spread_to = [&](std::size_t size) {
        return encoded.substr(0, 20) + std::string(size - encoded.size(), ' ') + encoded.substr(20);
    };
    struct Case {
        std::string name;
        std::string content;
        std::string error; // empty: reads
    };
    // Which limit applies depends on the content: JSON stops at SHARE_JSON_LIMIT, while share text
    // may run to SHARE_TEXT_LIMIT, with the white space inside it counted. The size message here
    // is worded differently from the one for pasted text.
    const std::vector<Case> cases{
        {"exactly 4 MiB", at_limit, ""},
        {"one byte more", at_limit + " ", "File is too large to be a share file"},
        {"a character cut at the limit", cut_character, "File is too large to be a share file"},
        {"share text past 4 MiB", spread_to(SHARE_JSON_LIMIT + 1), ""},
        {"share text at its limit", spread_to(SHARE_TEXT_LIMIT), ""},
        {"share text past its limit", spread_to(SHARE_TEXT_LIMIT + 1), "File is too large to be a share file"},
        {"byte-order mark", "\xEF\xBB\xBF" + json_text, "This is not a share file"},
        {"not UTF-8", json_text + "\xC3", "This is not a share file"},
        {"empty", "", "This is not a share file"},
        {"a damaged pack", pack_json("[]"),
         "Share file is damaged: invalid type for field `groups`, expected an object"},
    };
    for (const Case& c : cases) {
        // The case name is also the file name, so a new case needs a name that the file system
        // accepts.
        const auto result = corvel_core::read_share_file(dir.write(c.name, c.content));
        if (c.error.empty())
            EXPECT_TRUE(result.has_value()) << c.name << ": " << result.error();
        else
            EXPECT_EQ(error_of(result), c.error) << c.name;
    }

    EXPECT_EQ(error_of(corvel_core::read_share_file(dir.path() / "missing.cvshare")),
              "Failed to open file: " + corvel_core::testing::missing_file_text());
    EXPECT_EQ(error_of(corvel_core::read_share_file(dir.path())), "Failed to open file: not a regular file");
}

// What is not a regular file is refused before it is read: a named pipe nobody writes to would otherwise hold the
// open for good, and a device such as /dev/zero the read.
TEST(ShareFile, RefusesWhatIsNotARegularFileWithoutReadingIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes and devices have no file names here";
#else
    corvel_core::testing::TempDir dir;
    const corvel_core::testing::NamedPipe pipe(dir.path() / "shared.cvshare");
    ASSERT_FALSE(pipe.absent());
    // Read as a file, /dev/null would yield no bytes and the message for an empty file, "This is
    // not a share file". The expected text therefore proves that the type was checked first.
    for (const std::filesystem::path& path : {pipe.path(), std::filesystem::path("/dev/null"), dir.path()})
        EXPECT_EQ(error_of(corvel_core::read_share_file(path)), "Failed to open file: not a regular file") << path;
#endif
}

// A share file is written whole beside the chosen one and renamed over it: a disk that fills up midway, or a flush
// that fails, leaves the file that was there whole and no temporary file beside it.
TEST(ShareFile, AWriteThatFailsMidwayLeavesTheEarlierFileWhole)
{
    using corvel_core::testing::Fault;
    using corvel_core::testing::FileCall;
    struct Case {
        std::string what;
        Fault fault;
        std::errc error;
    };
    // The faults hit three successive stages. The sample pack takes about 300 bytes even as
    // compact JSON, so a disk that is full past 256 bytes fails in the middle of the content. The
    // flush and rename cases fail once the content has been written.
    const Case cases[] = {
        {"disk full", corvel_core::testing::disk_full_past(256), std::errc::no_space_on_device},
        {"flush", Fault(FileCall::flush), std::errc::io_error},
        {"rename", Fault(FileCall::replace), std::errc::io_error},
    };
    for (const Case& c : cases) {
        corvel_core::testing::TempDir dir;
        // The earlier content is longer than the new pack and made of a single letter, so a
        // partial overwrite or a truncation would show in the comparison.
        const std::string earlier(8192, 'e');
        const auto path = dir.write("pack.cvshare", earlier);
        corvel_core::Result<void> written;
        {
            // The inner block destroys the faulty file system before the checks below read the
            // file and list the folder. written is declared outside so that its value outlives the
            // block.
            corvel_core::testing::FaultyFileSystem files({c.fault});
            written = corvel_core::write_share_file(sample_pack(), path);
        }
        EXPECT_EQ(error_of(written), "Failed to write share file: " + corvel_core::testing::fault_text(c.error))
            << c.what;
        EXPECT_EQ(corvel_core::testing::read_text(path), earlier) << c.what;
        const std::filesystem::directory_iterator listing(dir.path());
        EXPECT_EQ(std::distance(begin(listing), end(listing)), 1) << c.what << ": a temporary file was left";
    }
}

// What stands at the chosen name and is no regular file is left as it is, and nothing is staged anywhere, not even
// beside what a link there resolves to.
TEST(ShareFile, AWriteOntoAPipeAFolderOrALinkToADeviceIsRefused)
{
    for (const std::string kind : {"named pipe", "folder", "link to /dev/null"}) {
        SCOPED_TRACE(kind);
        corvel_core::testing::TempDir dir;
        const auto path = dir.path() / "pack.cvshare";
        // The pipe is kept outside the branch so that it lives until the end of the iteration,
        // after the checks on it.
        std::optional<corvel_core::testing::NamedPipe> pipe;
        if (kind == "named pipe") {
            pipe.emplace(path);
            if (pipe->absent())
                continue; // no named pipes here
        }
        else if (kind == "folder") {
            std::filesystem::create_directories(path / "inside");
        }
        else {
            // The overload with an error code does not throw where links cannot be created, so
            // such a system skips this kind instead of failing.
            std::error_code no_links;
            std::filesystem::create_symlink("/dev/null", path, no_links);
            if (no_links || !std::filesystem::exists("/dev/null"))
                continue;
        }
        // symlink_status looks at the link itself. Following it would report the type of /dev/null
        // and miss a link that had been swapped for something else.
        const auto status = std::filesystem::symlink_status(path).type();
        // The link resolves to /dev/null, so a write that followed it would stage its temporary
        // file in /dev. The lambda counts names there that begin with ".null.".
        const auto in_dev = [] {
            std::size_t staged = 0;
            for (const auto& entry : std::filesystem::directory_iterator("/dev"))
                staged += entry.path().filename().string().starts_with(".null.") ? 1 : 0;
            return staged;
        };
        EXPECT_EQ(error_of(corvel_core::write_share_file(sample_pack(), path)),
                  "Failed to write share file: not a regular file");
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), status) << "left as it was";
        const std::filesystem::directory_iterator listing(dir.path());
        EXPECT_EQ(std::distance(begin(listing), end(listing)), 1) << "nothing staged beside it";
        if (std::filesystem::exists("/dev")) {
            EXPECT_EQ(in_dev(), 0u) << "nothing staged beside the device";
        }
    }
}

TEST(ShareFile, ReportsWhatStopsTheWrite)
{
    corvel_core::testing::TempDir dir;
    const auto blocked = corvel_core::testing::make_unwritable_folder(dir.path() / "blocked");
    const auto no_folder = corvel_core::write_share_file(sample_pack(), blocked / "pack.cvshare");
    ASSERT_FALSE(no_folder.has_value());
    // Only the start is compared, because the rest is the reason the system gives.
    EXPECT_TRUE(no_folder.error().starts_with("Failed to write share file: ")) << no_folder.error();

    SharePack bad_text = sample_pack();
    // The byte 0xFF occurs nowhere in valid UTF-8, so the pack cannot be turned into JSON. The
    // file writer and the text encoder each report this as a failure to build, with their own
    // wording, which keeps it apart from a failure to write.
    bad_text.note = "\xFF";
    const auto refused = corvel_core::write_share_file(bad_text, dir.path() / "bad.cvshare");
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().starts_with("Failed to build share file: ")) << refused.error();
    EXPECT_TRUE(error_of(encode_share_text(bad_text)).starts_with("Failed to build share: "));
}

} // namespace
