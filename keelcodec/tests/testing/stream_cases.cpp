/*
 * Keeps a compile-time table of decoder inputs paired with their results, and hands it out as a
 * read-only view. Rows don't depend on each other: each carries a whole stream with its own
 * header, so rows can be added, dropped or moved freely within the table. The array deduces its
 * length from its rows, and the view takes its length from the array, so no count has to be kept
 * up to date. Successes and failures share one form, told apart by the "error: " prefix of the
 * expected text. Rows for shared objects come in two groups because the two header modes number
 * their slots differently.
 */
#include "keelcodec/tests/testing/stream_cases.hpp"

#include <array>

namespace keelcodec::testing {
namespace {

// "7D 01" opens a stream in sequential mode; "7E 00 00 00 00" one in map mode without shared objects.
constexpr std::array stream_case_table = {
    // Headers and the shared-object map.
    StreamCase{"empty input", "", "error: unexpected end of stream"},
    StreamCase{"lone versioned header", "7D", "error: unexpected end of stream"},
    StreamCase{"no signature", "78", "error: invalid marshal stream: missing marshal signature"},
    StreamCase{"sequential mode", "7D 01 08", "0"},
    StreamCase{"trailing bytes ignored", "7D 01 08 01 01", "0"},
    StreamCase{"map mode", "7E 00 00 00 00 01", "null"},
    StreamCase{"versioned header with version 0 is map mode", "7D 00 00 00 00 00 09", "1"},
    StreamCase{"count cut short", "7E 00 00", "error: unexpected end of stream"},
    StreamCase{"negative map count", "7E FF FF FF FF 01", "error: invalid marshal stream: negative mapcount"},
    StreamCase{"map longer than input", "7E 02 00 00 00 01 01 00 00 00",
               "error: invalid marshal stream: truncated shared-object map"},
    StreamCase{"map entry above count", "7E 01 00 00 00 01 02 00 00 00",
               "error: invalid marshal stream: bogus shared-object map entry"},
    StreamCase{"map entry zero", "7E 01 00 00 00 01 00 00 00 00",
               "error: invalid marshal stream: bogus shared-object map entry"},
    StreamCase{"no root value", "7D 01", "error: unexpected end of stream"},
    StreamCase{"root value cut off by the map", "7E 01 00 00 00 03 01 00 00 00", "error: unexpected end of stream"},

    // Checksums.
    StreamCase{"sequential checksum", "7D 01 1C 09 00 09 00 08", "0"},
    StreamCase{"sequential checksum ignores trailing bytes", "7D 01 1C 09 00 09 00 08 FF FF", "0"},
    StreamCase{"checksum mismatch", "7D 01 1C 09 00 09 01 08", "error: adler32 checksum mismatch"},
    StreamCase{"map-mode checksum covers trailing bytes", "7E 00 00 00 00 1C 09 00 09 00 08 FF",
               "error: adler32 checksum mismatch"},
    StreamCase{"checksum field cut short", "7D 01 1C 09 00", "error: unexpected end of stream"},

    // Scalars.
    StreamCase{"none", "7D 01 01", "null"},
    StreamCase{"true", "7D 01 1F", "true"},
    StreamCase{"false", "7D 01 20", "false"},
    StreamCase{"int -1", "7D 01 07", "-1"},
    StreamCase{"int 1", "7D 01 09", "1"},
    StreamCase{"int8", "7D 01 06 80", "-128"},
    StreamCase{"int16", "7D 01 05 00 80", "-32768"},
    StreamCase{"int32", "7D 01 04 FF FF FF 7F", "2147483647"},
    StreamCase{"int64", "7D 01 03 00 00 00 00 00 00 00 80", "-9223372036854775808"},
    StreamCase{"int64 cut short", "7D 01 03 00 00 00", "error: unexpected end of stream"},
    StreamCase{"bit 7 ignored", "7D 01 89", "1"},
    StreamCase{"float", "7D 01 0A 00 00 00 00 00 00 F8 3F", "1.5"},
    StreamCase{"float zero", "7D 01 0B", "0.0"},
    StreamCase{"float infinity", "7D 01 0A 00 00 00 00 00 00 F0 7F", "\"float:inf\""},
    StreamCase{"long -1", "7D 01 2F 01 FF", "\"long:-1\""},
    StreamCase{"long 128", "7D 01 2F 02 80 00", "\"long:128\""},
    StreamCase{"long 256", "7D 01 2F 02 00 01", "\"long:256\""},
    StreamCase{"long without bytes", "7D 01 2F 00", "\"long:0\""},
    StreamCase{"long -128", "7D 01 2F 01 80", "\"long:-128\""},
    StreamCase{"long -129", "7D 01 2F 02 7F FF", "\"long:-129\""},
    StreamCase{"long 2^63-1", "7D 01 2F 08 FF FF FF FF FF FF FF 7F", "\"long:9223372036854775807\""},
    StreamCase{"long -2^63", "7D 01 2F 08 00 00 00 00 00 00 00 80", "\"long:-9223372036854775808\""},
    StreamCase{"long 2^63 in nine bytes", "7D 01 2F 09 00 00 00 00 00 00 00 80 00", "\"long:9223372036854775808\""},
    StreamCase{"long 2^64", "7D 01 2F 09 00 00 00 00 00 00 00 00 01", "\"long:18446744073709551616\""},
    StreamCase{"long with negative size", "7D 01 2F FF FF FF FF FF",
               "error: invalid marshal stream: negative buffer length"},

    // Byte strings.
    StreamCase{"str", "7D 01 0D 02 61 62", "\"bytes:ab\""},
    StreamCase{"str with extended size", "7D 01 0D FF 02 00 00 00 61 62", "\"bytes:ab\""},
    StreamCase{"str cut short", "7D 01 0D 03 61 62", "error: unexpected end of stream"},
    StreamCase{"str with negative size", "7D 01 0D FF FF FF FF FF",
               "error: invalid marshal stream: negative buffer length"},
    StreamCase{"empty str", "7D 01 0E", "\"bytes:\""},
    StreamCase{"one-byte str", "7D 01 0F 61", "\"bytes:a\""},
    StreamCase{"short str", "7D 01 10 02 68 69", "\"bytes:hi\""},
    StreamCase{"buffer of non-UTF-8 bytes", "7D 01 13 01 FF", "\"bytes:b64:/w==\""},
    StreamCase{"string table first entry", "7D 01 11 01", "\"bytes:*corpid\""},
    StreamCase{"string table last entry", "7D 01 11 C3", "\"bytes:agent.StorylineMissionDetails\""},
    StreamCase{"string table index 0", "7D 01 11 00", "error: invalid marshal stream: invalid string table index 0"},
    StreamCase{"string table index 196", "7D 01 11 C4",
               "error: invalid marshal stream: invalid string table index 196"},

    // Texts and globals.
    StreamCase{"utf-16 surrogate pair", "7D 01 12 02 3D D8 00 DE", "\"utf8:\xF0\x9F\x98\x80\""},
    StreamCase{"utf-16 unpaired high surrogate", "7D 01 12 01 00 D8", "error: invalid marshal stream: bad utf-16 data"},
    StreamCase{"utf-16 lone low surrogate", "7D 01 12 02 00 DC 41 00",
               "error: invalid marshal stream: bad utf-16 data"},
    StreamCase{"utf-16 with negative size", "7D 01 12 FF FF FF FF FF",
               "error: invalid marshal stream: negative unicode length"},
    StreamCase{"utf-16 cut short", "7D 01 12 02 41 00", "error: unexpected end of stream"},
    StreamCase{"empty unicode", "7D 01 28", "\"utf8:\""},
    StreamCase{"one utf-16 unit", "7D 01 29 E9 00", "\"utf8:\xC3\xA9\""},
    StreamCase{"one utf-16 surrogate unit", "7D 01 29 00 D8", "error: invalid marshal stream: bad utf-16 code unit"},
    StreamCase{"utf8", "7D 01 2E 02 C3 A9", "\"utf8:\xC3\xA9\""},
    StreamCase{"utf8 invalid byte", "7D 01 2E 01 FF", "error: invalid marshal stream: bad utf-8 data"},
    StreamCase{"utf8 overlong form", "7D 01 2E 02 C0 80", "error: invalid marshal stream: bad utf-8 data"},
    StreamCase{"utf8 encoded surrogate", "7D 01 2E 03 ED A0 80", "error: invalid marshal stream: bad utf-8 data"},
    StreamCase{"utf8 with negative size", "7D 01 2E FF FF FF FF FF",
               "error: invalid marshal stream: negative utf8 length"},
    StreamCase{"global", "7D 01 02 03 61 2E 62", "\"global:a.b\""},
    StreamCase{"global not UTF-8", "7D 01 02 01 FF", "error: invalid marshal stream: bad utf-8 in global name"},
    StreamCase{"global with negative size", "7D 01 02 FF FF FF FF FF",
               "error: invalid marshal stream: negative buffer length"},

    // Containers.
    StreamCase{"tuple", "7D 01 14 03 01 01 01", "{\"tuple\":[null,null,null]}"},
    StreamCase{"tuple0", "7D 01 24", "{\"tuple\":[]}"},
    StreamCase{"tuple1", "7D 01 25 09", "{\"tuple\":[1]}"},
    StreamCase{"tuple2", "7D 01 2C 09 08", "{\"tuple\":[1,0]}"},
    StreamCase{"tuple count above bytes left", "7D 01 14 05 01", "error: unexpected end of stream"},
    StreamCase{"tuple with negative count", "7D 01 14 FF FF FF FF FF",
               "error: invalid marshal stream: negative tuple length"},
    StreamCase{"list", "7D 01 15 02 09 08", "[1,0]"},
    StreamCase{"list0", "7D 01 26", "[]"},
    StreamCase{"list1", "7D 01 27 09", "[1]"},
    StreamCase{"list with negative count", "7D 01 15 FF FF FF FF FF",
               "error: invalid marshal stream: negative list length"},
    StreamCase{"dict reads value then key", "7D 01 16 01 09 0F 61", "{\"bytes:a\":1}"},
    StreamCase{"empty dict", "7D 01 16 00", "{}"},
    StreamCase{"dict count above half the bytes left", "7D 01 16 02 01 01 01", "error: unexpected end of stream"},
    StreamCase{"dict with negative count", "7D 01 16 FF FF FF FF FF",
               "error: invalid marshal stream: negative dict length"},
    StreamCase{"dict keyed by a tuple", "7D 01 16 01 01 2C 09 08", "{\"json:{\\\"tuple\\\":[1,0]}\":null}"},
    StreamCase{"instance with byte-string class", "7D 01 17 10 01 41 09",
               "{\"instance\":{\"class\":\"A\",\"state\":1}}"},
    StreamCase{"instance class not UTF-8", "7D 01 17 0F FF 01",
               "{\"instance\":{\"class\":\"\xEF\xBF\xBD\",\"state\":null}}"},
    StreamCase{"instance with text class", "7D 01 17 2E 01 41 26", "{\"instance\":{\"class\":\"A\",\"state\":[]}}"},
    StreamCase{"instance class not a string", "7D 01 17 09 01",
               "error: invalid marshal stream: TY_INSTANCE guid isn't a string"},
    StreamCase{"callback", "7D 01 19 09", "{\"callback\":1}"},

    // Reconstruction records.
    StreamCase{"reduce", "7D 01 22 2C 01 24 2D 2D",
               "{\"reduce\":{\"newobj\":false,\"callable\":null,\"args\":{\"tuple\":[]},\"state\":null,"
               "\"list_items\":[],\"dict_items\":[]}}"},
    StreamCase{"reduce with state and items", "7D 01 22 14 03 01 24 09 09 2D 0F 61 08 2D",
               "{\"reduce\":{\"newobj\":false,\"callable\":null,\"args\":{\"tuple\":[]},\"state\":1,"
               "\"list_items\":[1],\"dict_items\":[[\"bytes:a\",0]]}}"},
    StreamCase{"newobj", "7D 01 23 25 24 2D 2D",
               "{\"reduce\":{\"newobj\":true,\"callable\":null,\"args\":{\"tuple\":[]},\"state\":null,"
               "\"list_items\":[],\"dict_items\":[]}}"},
    StreamCase{"newobj with state, extra elements dropped", "7D 01 23 14 03 24 09 08 2D 2D",
               "{\"reduce\":{\"newobj\":true,\"callable\":null,\"args\":{\"tuple\":[]},\"state\":1,"
               "\"list_items\":[],\"dict_items\":[]}}"},
    StreamCase{"mark test ignores the store bit", "7D 01 22 2C 01 24 6D 6D",
               "{\"reduce\":{\"newobj\":false,\"callable\":null,\"args\":{\"tuple\":[]},\"state\":null,"
               "\"list_items\":[],\"dict_items\":[]}}"},
    StreamCase{"reduce tuple of one", "7D 01 22 25 01 2D 2D", "error: invalid marshal stream: reduce tuple too short"},
    StreamCase{"newobj empty tuple", "7D 01 23 24 2D 2D", "error: invalid marshal stream: empty newobj tuple"},
    StreamCase{"reduce payload not a tuple", "7D 01 22 09 2D 2D",
               "error: invalid marshal stream: reduce payload isn't a tuple"},
    StreamCase{"reduce without mark", "7D 01 22 2C 01 24 09", "error: unexpected end of stream"},
    StreamCase{"reduce pair cut by a mark", "7D 01 22 2C 01 24 2D 09 2D",
               "error: invalid marshal stream: unknown type tag 45 (MARK)"},

    // Types that are never read.
    StreamCase{"complex", "7D 01 0C", "error: unsupported marshal feature: TY_COMPLEX"},
    StreamCase{"pickle", "7D 01 1A", "error: unsupported marshal feature: TY_PICKLE"},
    StreamCase{"pickler", "7D 01 21", "error: unsupported marshal feature: TY_PICKLER"},
    StreamCase{"dbrow", "7D 01 2A", "error: unsupported marshal feature: TY_DBROW"},
    StreamCase{"wstream", "7D 01 2B", "error: unsupported marshal feature: TY_WSTREAM"},
    StreamCase{"mark as a value", "7D 01 2D", "error: invalid marshal stream: unknown type tag 45 (MARK)"},
    StreamCase{"type 0", "7D 01 00", "error: invalid marshal stream: unknown type tag 0 (UNKNOWN)"},
    StreamCase{"type 24", "7D 01 18", "error: invalid marshal stream: unknown type tag 24 (UNKNOWN)"},
    StreamCase{"type 48", "7D 01 30", "error: invalid marshal stream: unknown type tag 48 (UNKNOWN)"},
    StreamCase{"type 63 with both high bits", "7D 01 FF",
               "error: invalid marshal stream: unknown type tag 63 (UNKNOWN)"},

    // Shared objects, sequential mode: slots numbered from 0 in tag order.
    StreamCase{"reference to own unfilled slot", "7D 01 6C 09 1B 00", "{\"tuple\":[1,null]}"},
    StreamCase{"reference to a finished list", "7D 01 2C 55 01 09 1B 00", "{\"tuple\":[[1],[1]]}"},
    StreamCase{"stored string", "7D 01 14 03 4D 01 61 4F 62 1B 00",
               "{\"tuple\":[\"bytes:a\",\"bytes:b\",\"bytes:a\"]}"},
    StreamCase{"reference id all bits set", "7D 01 1B FF FF FF FF FF", "error: invalid TY_REFERENCE id -1"},
    StreamCase{"reference past the slots", "7D 01 1B 00", "error: invalid TY_REFERENCE id 0"},
    StreamCase{"store bit ignored on tuple0, ints and one-byte strings", "7D 01 14 04 64 49 4F 62 1B 00",
               "error: invalid TY_REFERENCE id 0"},

    // Shared objects, map mode: the i-th stored value fills the slot its map entry names; REFERENCE k is slot k-1.
    StreamCase{"map mode reference", "7E 01 00 00 00 2C 4D 01 61 1B 01 01 00 00 00",
               "{\"tuple\":[\"bytes:a\",\"bytes:a\"]}"},
    StreamCase{"map mode reference before its value", "7E 01 00 00 00 2C 1B 01 4D 01 61 01 00 00 00",
               "{\"tuple\":[null,\"bytes:a\"]}"},
    StreamCase{"map entries name the slots",
               "7E 02 00 00 00 14 04 4D 01 78 4D 01 79 1B 01 1B 02 02 00 00 00 01 00 00 00",
               "{\"tuple\":[\"bytes:x\",\"bytes:y\",\"bytes:y\",\"bytes:x\"]}"},
    StreamCase{"map mode reference 0", "7E 01 00 00 00 2C 4D 01 61 1B 00 01 00 00 00",
               "error: invalid TY_REFERENCE id 0"},
    StreamCase{"more stored values than entries", "7E 00 00 00 00 65 09",
               "error: invalid marshal stream: shared object table overflow"},
    StreamCase{"tuple0 store bit ignored in map mode", "7E 00 00 00 00 64", "{\"tuple\":[]}"},
};

} // namespace

// To work out a row with shared objects, follow the slots. In "7D 01 2C 55 01 09 1B 00", 2C opens
// a pair, 55 is list tag 15 with store bit 40, its single item is 1, and 1B 00 fetches slot 0,
// giving [1] twice. In map mode the entries sit at the end of the stream: in "map entries name the
// slots" they are 2 and 1, so the first stored string, x, fills slot 2 and the second, y, slot 1.
// The references 1B 01 and 1B 02 therefore yield y, then x.
std::span<const StreamCase> stream_cases()
{
    // The array has static storage and its text fields view string literals, so callers may keep
    // the span or single rows for the whole run without copying. When a row's bytes change,
    // derived fields inside it must change too. For example, the checksum 09 00 09 00 is Adler-32
    // over the single byte 08: the low sum is 1 + 8 = 9 and the high sum 0 + 9 = 9. Sequential
    // mode leaves trailing bytes out of that sum, while map mode counts them, so the same field
    // with an added FF is a mismatch there. Counts matter likewise: a dict of 2 needs at least
    // four bytes after it, and three already fail as a short stream.
    return stream_case_table;
}

} // namespace keelcodec::testing
