#pragma once

#include "keelcodec/error.hpp"
#include "keelcodec/value.hpp"

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace keelcodec {

// The project's one JSON type: objects keep insertion order, and replacing a member keeps its place.
using Json = nlohmann::ordered_json;

// The JSON form of `value`: scalars JSON cannot carry become prefixed strings ("utf8:", "bytes:", "long:", ...),
// tuples, instances, reduce records and callbacks become one-member objects. Cannot fail.
Json to_json(const MarshalValue& value);

// The member name that a dict key takes in the JSON form: "none", "bool:true", "int:5", "bytes:ui", "json:[1,2]"...
std::string member_name(const MarshalValue& key);

// Whether from_json(to_json(value)) gives back exactly `value`. False where it may not: a dict holding two keys of
// one member name (the JSON form keeps one), a dict key that is a container, a NaN other than the quiet NaN, a
// reduce record whose state is None (it comes back without one).
bool json_form_round_trips(const MarshalValue& value);

// The value of a JSON form. Fails with InvalidJson (first fault in member order, depth first), also for a
// tree nested deeper than max_depth and for dict keys nested inside keys deeper than max_key_levels ("dict keys
// nested too deep") and for a "long:" text of a LONG wider than 128 bytes ("long literal wider than 128 bytes"),
// which the decoder would refuse.
std::expected<MarshalValue, MarshalError> from_json(const Json& json);

// Whether `json` is the JSON form of a dict: an object, but not the one-member object of a tuple, instance,
// reduce record or callback, which from_json reads as that node instead. Everything that asks whether a part of a
// settings tree "is an object" asks this.
bool is_dict_form(const Json& json);

// The value of a prefixed text ("none", "bool:", "int:", "long:", "float:", "bytes:", "utf8:", "global:",
// "json:"), as used for string values and member names of the JSON form. Fails with InvalidJson.
std::expected<MarshalValue, MarshalError> parse_tagged_text(std::string_view text);

// "bytes:" and the bytes when they are UTF-8 not starting "b64:", else "bytes:b64:" and their padded base64.
std::string bytes_text(std::string_view bytes);

// "float:nan", "float:inf", "float:-inf", or "float:" and the shortest exact digits without an exponent.
std::string float_text(double value);

// Parses JSON text, refusing nesting deeper than max_depth. Fails with InvalidJson whose detail is the
// parser's description of the fault (for callers that want only that, e.g. to wrap it in their own text).
std::expected<Json, MarshalError> parse_json_text(std::string_view text);

} // namespace keelcodec
