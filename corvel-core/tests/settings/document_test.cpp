/*
 * Takes JSON value trees through the settings codec and back, and pins the exact bytes, flags and
 * error texts that come out. Most cases write a real file into a temporary directory or a settings
 * tree, because decoding starts from a path while encoding yields bytes in memory. The later tests
 * need no files: they cover the helpers that read prefixed keys, reach the value inside a
 * timestamped tuple and build such a tuple from the current clock.
 */
#include <corvel_core/settings/document.hpp>

#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

using namespace corvel_core;
using corvel_core::testing::TempDir;

namespace {

std::string as_text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(SettingsDocument, RoundTripKeepsTheChecksumFlagAndWritesVersionOneHeader)
{
    TempDir dir;
    const Json root = Json::parse(R"({"bytes:ui": {"bytes:a": {"tuple": ["long:133500000000000000", true]},
                                      "utf8:b": [1, 2.5, null, "bytes:b64:/w=="]}, "int:7": "long:-5"})");
    // Both settings are tried so that the flag read back must come from the file itself; a decoder
    // that reported a fixed value would fail one of the two passes.
    for (bool checksum : {true, false}) {
        const auto bytes = encode_settings_file(root, checksum);
        ASSERT_TRUE(bytes) << bytes.error();
        // Guards the two index reads below, which would run past the end of a shorter result.
        ASSERT_GE(bytes->size(), 2u);
        EXPECT_EQ((*bytes)[0], '}');
        EXPECT_EQ((*bytes)[1], 1);
        const auto file = dir.write(checksum ? "with.dat" : "without.dat", as_text(*bytes));
        const auto document = decode_settings_file(file);
        ASSERT_TRUE(document) << document.error();
        EXPECT_EQ(document->checksum, checksum);
        EXPECT_EQ(document->root, root);
        EXPECT_EQ(document->root.dump(), root.dump()); // member order too
    }
}

TEST(SettingsDocument, FilesOfTheTestTreeDecodeToTheirValueTree)
{
    corvel_core::testing::SettingsTree tree;
    const auto file = tree.add_file("tranquility", "Default", SettingsKind::Char, "95000001");
    EXPECT_EQ(file, tree.root() / "tranquility/settings_Default/core_char_95000001.dat");
    const auto document = decode_settings_file(file);
    ASSERT_TRUE(document) << document.error();
    // No encode options were given to the tree, so this also pins that its files carry a checksum
    // unless a test asks otherwise.
    EXPECT_TRUE(document->checksum);
    EXPECT_EQ(document->root, corvel_core::testing::sample_settings());
    // tuple_value gives a null pointer for anything that is not a tuple entry, so it is asserted
    // before being dereferenced.
    ASSERT_TRUE(tuple_value(document->root["bytes:ui"]["bytes:x"]));
    EXPECT_EQ(*tuple_value(document->root["bytes:ui"]["bytes:x"]), 1);
}

TEST(SettingsDocument, AnyHeaderDecodesAndIsRewrittenWithTheVersionOneHeader)
{
    corvel_core::testing::SettingsTree tree;
    // Built as a codec value and encoded with version 0, because encode_settings_file has no
    // parameter for the version and could not produce this input.
    keelcodec::Dict dict;
    dict.pairs.emplace_back(keelcodec::Bytes{"ui"}, keelcodec::MarshalValue{std::int64_t{5}});
    const auto file =
        tree.add_value_file("tranquility", "Default", SettingsKind::User, "1", keelcodec::MarshalValue{dict},
                            keelcodec::EncodeOptions{.checksum = false, .version = 0});
    // Proves that the input really starts with another byte than '}'; without that, the rewrite
    // below would show nothing about headers.
    ASSERT_EQ(corvel_core::testing::read_text(file).front(), '~');
    const auto document = decode_settings_file(file);
    ASSERT_TRUE(document) << document.error();
    EXPECT_FALSE(document->checksum);
    EXPECT_EQ(document->root.dump(), R"({"bytes:ui":5})");
    // Only the tree and the checksum flag are passed on, so nothing of the old header can reach
    // the new bytes.
    const auto bytes = encode_settings_file(document->root, document->checksum);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(as_text(*bytes).substr(0, 2), "}\x01");
}

TEST(SettingsDocument, DecodeErrors)
{
    TempDir dir;
    auto bytes = corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings(), true);
    // XOR with 0xFF flips all eight bits, so the byte changes whatever it held and the stored sum
    // can no longer match.
    bytes[3] ^= 0xFF; // inside the Adler-32 of the check block
    const struct {
        std::filesystem::path path;
        std::string error;
    } cases[] = {
        {dir.write("mismatch.dat", as_text(bytes)), "Failed to decode settings file: adler32 checksum mismatch"},
        {dir.write("empty.dat", ""), "Failed to decode settings file: unexpected end of stream"},
        {dir.make_dir("folder.dat"), "Failed to read file: not a regular file"},
        {dir.path() / "missing.dat", "Failed to read file: " + corvel_core::testing::missing_file_text()},
    };
    // The prefix tells the stage that failed: "Failed to read file" when no bytes could be had,
    // "Failed to decode settings file" when they were read but did not parse, as with the empty
    // file.
    for (const auto& c : cases) {
        const auto document = decode_settings_file(c.path);
        ASSERT_FALSE(document) << c.path;
        EXPECT_EQ(document.error(), c.error);
    }
}

// A file over the bound is refused before it is read or decoded; one at the bound decodes (bytes after the root
// value are not looked at), through both reading paths.
TEST(SettingsDocument, FilesOverTheSizeBoundAreRefused)
{
    TempDir dir;
    // A whole stream in three bytes: the two header bytes and a root value that decodes to the
    // integer 0.
    const std::string stream = "}\x01\x08";
    const std::size_t bound = max_settings_file_size;
    // Zero padding makes up the length: 3 + (bound - 3) bytes here, and one more in the next file,
    // so the two differ only in which side of the limit they fall.
    const auto at_bound = dir.write("at.dat", stream + std::string(bound - stream.size(), '\0'));
    const auto over_bound = dir.write("over.dat", stream + std::string(bound + 1 - stream.size(), '\0'));

    const auto document = decode_settings_file(at_bound);
    ASSERT_TRUE(document) << document.error();
    EXPECT_EQ(document->root, Json(0));
    const auto file = decode_for_rewrite(at_bound);
    ASSERT_TRUE(file) << file.error();
    ASSERT_TRUE(file->previous.bytes);
    // The bytes kept for a rewrite are the entire file, padding included, not just the three that
    // were decoded.
    EXPECT_EQ(file->previous.bytes->size(), bound); // NOLINT(bugprone-unchecked-optional-access): asserted above

    const std::string refused = "Failed to read file: file is larger than 16 MiB, too large for a settings file";
    EXPECT_EQ(decode_settings_file(over_bound).error(), refused);
    EXPECT_EQ(decode_for_rewrite(over_bound).error(), refused);
}

TEST(SettingsDocument, EncodeErrorsProduceNoBytes)
{
    // A string has to say its type through a prefix; "plain" has none, and the message quotes it
    // so that the bad value can be found.
    const auto unprefixed = encode_settings_file(Json{{"bytes:ui", "plain"}}, false);
    ASSERT_FALSE(unprefixed);
    EXPECT_EQ(
        unprefixed.error(),
        "Failed to rebuild settings data: invalid JSON encoding: string value/key without a recognized prefix: plain");

    // Each pass wraps the previous value in a one-element array, giving 2000 levels. Either the
    // rebuilding or the encoding step may be the one to refuse such depth, so both prefixes are
    // accepted.
    Json deep = 1;
    for (int i = 0; i < 2000; ++i)
        deep = Json::array({std::move(deep)});
    const auto too_deep = encode_settings_file(deep, false);
    ASSERT_FALSE(too_deep);
    EXPECT_TRUE(too_deep.error().starts_with("Failed to rebuild settings data: ") ||
                too_deep.error().starts_with("Failed to encode settings file: "))
        << too_deep.error();
}

TEST(KeyText, TextAfterTheFirstColon)
{
    // Only the first colon splits, so "bytes:a:b" keeps "a:b"; a key without a colon comes back
    // whole, and one ending at its colon gives empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"bytes:ui", "ui"}, {"bytes:a:b", "a:b"}, {"none", "none"}, {"utf8:", ""}, {":x", "x"}};
    for (const auto& [key, text] : cases)
        EXPECT_EQ(key_text(key), text) << key;
}

TEST(TupleValue, OnlyObjectsWithATupleArrayOfTwoOrMore)
{
    Json entry = Json::parse(R"({"tuple": ["long:133500000000000000", true]})");
    ASSERT_NE(tuple_value(entry), nullptr);
    EXPECT_EQ(*tuple_value(entry), true);
    *tuple_value(entry) = false;
    // The pointer leads into the entry itself, so the assignment through it shows up in the
    // original tuple.
    EXPECT_EQ(entry["tuple"][1], false);
    for (const char* other :
         {R"({"tuple": ["long:1"]})", R"({"tuple": 5})", R"(["long:1", true])", "true", R"({"x": ["long:1", true]})"})
        EXPECT_EQ(tuple_value(Json::parse(other)), nullptr) << other;
    EXPECT_NE(tuple_value(Json::parse(R"({"tuple": [1, 2, 3]})")), nullptr);
}

TEST(EntryTimestamp, WindowsFileTimeInWholeSeconds)
{
    using namespace std::chrono;
    // File times count 100 ns ticks from 1601. This date is 1704067200 s after 1970, plus
    // 11644473600 s between the two epochs: 13348540800 s, or 133485408000000000 ticks. The 750 ms
    // would add 7500000 ticks and are dropped.
    corvel_core::testing::ScopedClock clock(sys_days(year(2024) / January / 1) + milliseconds(750));
    EXPECT_EQ(entry_timestamp(), "long:133485408000000000");
    EXPECT_EQ(tuple_entry(42).dump(), R"({"tuple":["long:133485408000000000",42]})");
    // One second before 1970 gives the file time of 1970 itself, not 10000000 ticks less: earlier
    // times are held at that floor.
    clock.set(TimePoint(seconds(-1)));
    EXPECT_EQ(entry_timestamp(), "long:116444736000000000");
}

} // namespace
