/*
 * Holds the table of inputs and expected outcomes for from_json, and hands it out as a read-only
 * view. A row passes through two steps: its text is read into a value, and that value is written
 * back in compact form, so the expected column shows the normalised spelling and not the input's.
 * Rows that must fail carry the complete displayed message, so a change to an error's wording has
 * to be made here too. The groups run from plain scalars through prefixed texts and one-member
 * shapes to dicts.
 */
#include "json_cases.hpp"

#include <array>

namespace keelcodec::testing {
namespace {

// Neighbouring rows mark boundaries. The bare number 9223372036854775807 stays an integer and the
// next one up becomes a float, while the same larger number behind "int:" is an error. Base64 is
// accepted for readable bytes but written back plainly: "bytes:b64:aGk=" gives "bytes:hi". A shape
// name counts only with one member of the right type, so {"tuple":5} is read as a dict and fails
// on the unprefixed key. In a reduce, callable and args are required, whereas the other members
// fall back to defaults: newobj "yes" gives false and list_items 5 gives an empty list.
constexpr std::array cases = {
    // Plain JSON scalars.
    JsonCase{R"(null)", R"(null)"},
    JsonCase{R"(true)", R"(true)"},
    JsonCase{R"(-5)", R"(-5)"},
    JsonCase{R"(9223372036854775807)", R"(9223372036854775807)"},
    JsonCase{R"(9223372036854775808)", R"(9.223372036854776e+18)"},
    JsonCase{R"(18446744073709551615)", R"(1.8446744073709552e+19)"},
    JsonCase{R"(1.5)", R"(1.5)"},

    // Prefixed texts.
    JsonCase{R"("none")", R"(null)"},
    JsonCase{R"("None")", R"(error: invalid JSON encoding: string value/key without a recognized prefix: None)"},
    JsonCase{R"("none ")", R"(error: invalid JSON encoding: string value/key without a recognized prefix: none )"},
    JsonCase{R"("plain")", R"(error: invalid JSON encoding: string value/key without a recognized prefix: plain)"},
    JsonCase{R"("UTF8:a")", R"(error: invalid JSON encoding: string value/key without a recognized prefix: UTF8:a)"},
    JsonCase{R"("bool:true")", R"(true)"},
    JsonCase{R"("bool:false")", R"(false)"},
    JsonCase{R"("bool:True")", R"(error: invalid JSON encoding: bad bool literal True)"},
    JsonCase{R"("int:42")", R"(42)"},
    JsonCase{R"("int:+42")", R"(42)"},
    JsonCase{R"("int:-9223372036854775808")", R"(-9223372036854775808)"},
    JsonCase{R"("int:9223372036854775808")", R"(error: invalid JSON encoding: bad int literal 9223372036854775808)"},
    JsonCase{R"("int:")", R"(error: invalid JSON encoding: bad int literal )"},
    JsonCase{R"("int:1.0")", R"(error: invalid JSON encoding: bad int literal 1.0)"},
    JsonCase{R"("int:+-1")", R"(error: invalid JSON encoding: bad int literal +-1)"},
    JsonCase{R"("long:-5")", R"("long:-5")"},
    JsonCase{R"("long:+0012345678901234567890123")", R"("long:12345678901234567890123")"},
    JsonCase{R"("long:-0")", R"("long:0")"},
    JsonCase{R"("long:")", R"(error: invalid JSON encoding: bad long literal )"},
    JsonCase{R"("long:1x")", R"(error: invalid JSON encoding: bad long literal 1x)"},
    JsonCase{R"("float:1")", R"(1.0)"},
    JsonCase{R"("float:-0")", R"(-0.0)"},
    JsonCase{R"("float:2.5e3")", R"(2500.0)"},
    JsonCase{R"("float:nan")", R"("float:nan")"},
    JsonCase{R"("float:inf")", R"("float:inf")"},
    JsonCase{R"("float:-inf")", R"("float:-inf")"},
    JsonCase{R"("float:")", R"(error: invalid JSON encoding: bad float literal )"},
    JsonCase{R"("float:infinity")", R"(error: invalid JSON encoding: bad float literal infinity)"},
    JsonCase{R"("float:NaN")", R"(error: invalid JSON encoding: bad float literal NaN)"},
    JsonCase{R"("float:1e999")", R"(error: invalid JSON encoding: bad float literal 1e999)"},
    JsonCase{R"("bytes:hello")", R"("bytes:hello")"},
    JsonCase{R"("bytes:")", R"("bytes:")"},
    JsonCase{R"("bytes:b64:YjY0Og==")", R"("bytes:b64:YjY0Og==")"},
    JsonCase{R"("bytes:b64:/w==")", R"("bytes:b64:/w==")"},
    JsonCase{R"("bytes:b64:aGk=")", R"("bytes:hi")"},
    JsonCase{R"("bytes:b64:")", R"("bytes:")"},
    JsonCase{R"("bytes:b64:/w")", R"(error: invalid JSON encoding: bad base64 in bytes: not canonical padded base64)"},
    JsonCase{R"("bytes:b64:/x==")",
             R"(error: invalid JSON encoding: bad base64 in bytes: not canonical padded base64)"},
    JsonCase{R"("bytes:b64:a b=")",
             R"(error: invalid JSON encoding: bad base64 in bytes: not canonical padded base64)"},
    JsonCase{R"("utf8:hello")", R"("utf8:hello")"},
    JsonCase{R"("utf8:")", R"("utf8:")"},
    JsonCase{R"("global:a.b")", R"("global:a.b")"},
    JsonCase{R"("global:")", R"("global:")"},
    JsonCase{R"("json:[1,2]")", R"([1,2])"},
    JsonCase{R"("json:\"plain\"")",
             R"(error: invalid JSON encoding: string value/key without a recognized prefix: plain)"},

    // Containers and the one-member shapes.
    JsonCase{R"([])", R"([])"},
    JsonCase{R"([1,"utf8:a",[null]])", R"([1,"utf8:a",[null]])"},
    JsonCase{R"({})", R"({})"},
    JsonCase{R"({"tuple":[1,2]})", R"({"tuple":[1,2]})"},
    JsonCase{R"({"tuple":5})", R"(error: invalid JSON encoding: string value/key without a recognized prefix: tuple)"},
    JsonCase{R"({"tuple":[],"x":1})",
             R"(error: invalid JSON encoding: string value/key without a recognized prefix: tuple)"},
    JsonCase{R"({"instance":{"class":"utf8:a","state":1}})", R"({"instance":{"class":"utf8:a","state":1}})"},
    JsonCase{R"({"instance":{"class":"a"}})", R"(error: invalid JSON encoding: instance missing state)"},
    JsonCase{R"({"instance":{"state":null}})", R"(error: invalid JSON encoding: instance missing class)"},
    JsonCase{R"({"instance":{"class":5,"state":null}})", R"(error: invalid JSON encoding: instance missing class)"},
    JsonCase{R"({"instance":3})",
             R"(error: invalid JSON encoding: string value/key without a recognized prefix: instance)"},
    JsonCase{R"({"reduce":{"callable":null,"args":[]}})",
             R"({"reduce":{"newobj":false,"callable":null,"args":[],"state":null,"list_items":[],"dict_items":[]}})"},
    JsonCase{R"({"reduce":{"newobj":"yes","callable":"none","args":1,"state":null,"list_items":5,"dict_items":{}}})",
             R"({"reduce":{"newobj":false,"callable":null,"args":1,"state":null,"list_items":[],"dict_items":[]}})"},
    JsonCase{
        R"({"reduce":{"newobj":true,"callable":null,"args":{"tuple":[]},"state":7,"list_items":[1],"dict_items":[["utf8:k",2]]}})",
        R"({"reduce":{"newobj":true,"callable":null,"args":{"tuple":[]},"state":7,"list_items":[1],"dict_items":[["utf8:k",2]]}})"},
    JsonCase{R"({"reduce":{"args":[]}})", R"(error: invalid JSON encoding: reduce missing callable)"},
    JsonCase{R"({"reduce":{"callable":null}})", R"(error: invalid JSON encoding: reduce missing args)"},
    JsonCase{R"({"reduce":{"callable":null,"args":[],"dict_items":[[1]]}})",
             R"(error: invalid JSON encoding: bad dict_items entry)"},
    JsonCase{R"({"reduce":{"callable":null,"args":[],"dict_items":[5]}})",
             R"(error: invalid JSON encoding: bad dict_items entry)"},
    JsonCase{R"({"reduce":{"callable":"bad","args":[]}})",
             R"(error: invalid JSON encoding: string value/key without a recognized prefix: bad)"},
    JsonCase{R"({"callback":"utf8:x"})", R"({"callback":"utf8:x"})"},
    JsonCase{R"({"callback":1,"x":2})",
             R"(error: invalid JSON encoding: string value/key without a recognized prefix: callback)"},

    // Dicts: member names are prefixed texts, converted before their values, in member order.
    JsonCase{R"({"int:1":"utf8:a","long:1":null,"none":true})", R"({"int:1":"utf8:a","long:1":null,"none":true})"},
    JsonCase{R"({"json:[1,2]":null})", R"({"json:[1,2]":null})"},
    JsonCase{R"({"json:{\"tuple\":[1]}":null})", R"({"json:{\"tuple\":[1]}":null})"},
    JsonCase{R"({"float:0.1":1,"bytes:b64:/w==":2})", R"({"float:0.1":1,"bytes:b64:/w==":2})"},
    JsonCase{R"({"bad0":"bad1"})",
             R"(error: invalid JSON encoding: string value/key without a recognized prefix: bad0)"},
    JsonCase{R"({"utf8:a":"bad1","bad2":1})",
             R"(error: invalid JSON encoding: string value/key without a recognized prefix: bad1)"},
    JsonCase{R"({"utf8:a":{"tuple":["bad3"]}})",
             R"(error: invalid JSON encoding: string value/key without a recognized prefix: bad3)"},
};

} // namespace

// The view owns nothing, but the array and the literals its string views point to have static
// storage, so callers may keep the span or any row for the whole run. Row order carries no meaning
// between cases, though order inside a row does: in {"utf8:a":"bad1","bad2":1} the first member's
// value is reported before the second name is looked at, and "float:0.1" stays ahead of
// "bytes:b64:/w==" because member names are not sorted.
std::span<const JsonCase> json_cases()
{
    // The array deduces its size from the initialiser and the span takes its length from the
    // array, so a new row reaches callers without a count to update. Rows are raw strings: a
    // backslash in them belongs to the JSON text, and a closing parenthesis followed by a double
    // quote would end the literal early, so a case containing that pair needs a custom delimiter.
    return cases;
}

} // namespace keelcodec::testing
