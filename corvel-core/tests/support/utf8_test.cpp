#include "../../src/support/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using corvel_core::is_valid_utf8;
using corvel_core::utf8_lossy;

TEST(IsValidUtf8, FindsAnIllFormedSequenceWhereverItStandsAmongAsciiRuns)
{
    // ASCII is checked eight bytes at a time: faults just before, on and after those steps must still be found.
    struct Case {
        std::string bytes;
        bool valid;
    };
    const std::string ascii7(7, 'a');
    const std::string ascii8(8, 'a');
    const std::string ascii9(9, 'a');
    const Case cases[] = {
        {"", true},
        {ascii8 + ascii8, true},
        {ascii7 + "\xC3\xA9" + ascii8, true},          // a two-byte sequence across the step
        {ascii7 + "\xE6\xA6\x82" + ascii7, true},      // 概
        {ascii8 + "\xF0\x9F\x98\x80", true},           // outside the BMP, at the end
        {ascii7 + "\x80" + ascii8, false},             // a lone continuation byte on the last place of a step
        {ascii8 + "\xFF", false},                      // right after a step
        {ascii9 + "\xC3", false},                      // cut short at the end
        {ascii8 + ascii7 + "\xC0\xAF", false},         // overlong
        {ascii8 + "\xED\xA0\x80" + ascii8, false},     // a surrogate
        {ascii8 + "\xF4\x90\x80\x80" + ascii8, false}, // above U+10FFFF
        {ascii7 + "\xE6\xA6" + ascii8, false},         // a three-byte sequence missing its last byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8Lossy, ReplacesEachIllFormedSequenceWithOneReplacementCharacter)
{
    // A lead byte with the continuation bytes it may take, cut short, is one sequence; a byte that can start
    // nothing, or a continuation byte the lead does not allow, is one on its own.
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"", ""},
        {"plain \xE6\xA6\x82 \xF0\x9F\x98\x80", "plain \xE6\xA6\x82 \xF0\x9F\x98\x80"},
        {"\xE2\x82", r},     // the euro sign without its last byte
        {"\xF0\x9F\x98", r}, // an emoji without its last byte
        {"\xF0\x9F\x98z", r + "z"},
        {"\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"}, // cut short by the next character's lead byte
        {"\xF0\x9F\x98\xE2\x82", r + r},
        {"a\x80\x80z", "a" + r + r + "z"}, // lone continuation bytes
        {"\xFF", r},
        {"\xC0\xAF", r + r},                 // overlong: C0 starts nothing
        {"\xED\xA0\x80", r + r + r},         // a surrogate: ED does not take A0
        {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8_lossy(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

} // namespace
