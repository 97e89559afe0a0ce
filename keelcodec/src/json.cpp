/*
 * Converts MarshalValue trees to their JSON form and back. Going out, to_json visits the payload
 * and recurses through the helpers: plain values map to JSON values, other scalars become tagged
 * text, and tuples, instances, reduces and callbacks become objects of one member. Coming in,
 * from_json starts a FormReader at the root, which switches on the JSON type, tells the one-member
 * shapes from dicts with object_shape, and leaves tagged text to tagged_text_into. Nesting depth
 * is passed down each call, while the count of enclosing dict keys lives in the reader.
 */
#include "keelcodec/json.hpp"

#include "build_in_place.hpp"
#include "json_depth.hpp"
#include "keelcodec/member_index.hpp"
#include "long_bytes.hpp"

#include <nlohmann/json.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

namespace keelcodec {
namespace {

// Above this many pairs a dict's member names are found through a MemberIndex rather than by search.
constexpr std::size_t indexed_dict_size = 16;

// `prefix` followed by `rest`, in one allocation.
std::string prefixed(std::string_view prefix, std::string_view rest)
{
    std::string text;
    text.reserve(prefix.size() + rest.size());
    text.append(prefix).append(rest);
    return text;
}

// `prefix` and the decimal digits of `value`, in one allocation.
std::string prefixed_decimal(std::string_view prefix, std::int64_t value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room and its error code needs no check.
    char digits[24];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return prefixed(prefix, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// The same for a LONG. Most (timestamps above all) fit 64 bits and skip the big-number formatter.
std::string prefixed_decimal(std::string_view prefix, const BigInt& value)
{
    if (const auto small = small_long(value)) {
        return prefixed_decimal(prefix, *small);
    }
    return prefixed(prefix, value.str());
}

// An object of the one member `name`, built directly: the initializer-list form makes an array of the name and the
// value first and copies them over.
Json one_member(const char* name, Json value)
{
    Json object(Json::value_t::object);
    // Calling the underlying container's emplace_back skips the search for an equal name that the
    // object's own emplace would do; in a new object there is nothing to find.
    object.get_ref<Json::object_t&>().Container::emplace_back(name, std::move(value));
    return object;
}

Json float_json(double value)
{
    // JSON has no number for NaN or the infinities, so those go out as text instead.
    if (std::isfinite(value)) {
        return value;
    }
    return float_text(value);
}

} // namespace

// JSON member names must be strings, so the type of the key is written into the text. An integer 1
// gives "int:1", a LONG 1 gives "long:1" and a Str "1" gives "utf8:1", which keeps the three apart
// in one object.
std::string member_name(const MarshalValue& key)
{
    // The lambda captures the whole key because the container branch passes it to to_json, which
    // takes a MarshalValue and not a bare payload.
    return std::visit(
        [&key]<class T>(const T& payload) -> std::string {
            if constexpr (std::same_as<T, None>) {
                return "none";
            }
            else if constexpr (std::same_as<T, bool>) {
                return payload ? "bool:true" : "bool:false";
            }
            else if constexpr (std::same_as<T, std::int64_t>) {
                return prefixed_decimal("int:", payload);
            }
            else if constexpr (std::same_as<T, BigIntSlot>) {
                return prefixed_decimal("long:", payload.get());
            }
            else if constexpr (std::same_as<T, double>) {
                return float_text(payload);
            }
            else if constexpr (std::same_as<T, Bytes>) {
                return bytes_text(payload.bytes);
            }
            else if constexpr (std::same_as<T, Str>) {
                return prefixed("utf8:", payload.text);
            }
            else if constexpr (std::same_as<T, Global>) {
                return prefixed("global:", payload.name);
            }
            else {
                // Containers as keys: their own JSON form, compact. Invalid UTF-8 is replaced, not thrown.
                return "json:" + to_json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
            }
        },
        key.payload);
}

namespace {

// Writes the pairs in order, looking up each name before adding it. Up to 16 pairs the lookup is a
// linear search of the members; from 17 on the index does it, so that a large dict does not cost
// quadratic time.
Json dict_json(const Dict& dict)
{
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(dict.pairs.size());
    std::optional<MemberIndex> index;
    if (dict.pairs.size() > indexed_dict_size) {
        index.emplace(dict.pairs.size());
    }
    for (const auto& [key, value] : dict.pairs) {
        std::string name = member_name(key);
        // A repeated key text keeps its first place and takes the later value.
        if (index) {
            // The position handed over, members.size(), is the one the name takes when it is
            // appended below. A name that is new to the index must therefore be appended in this
            // same pass, with nothing inserted or removed in between, or later positions would
            // point at the wrong member.
            if (const auto found = index->find_or_add(members, name, members.size())) {
                (members.begin() + static_cast<std::ptrdiff_t>(*found))->second = to_json(value);
                continue;
            }
        }
        else if (auto found = members.find(name); found != members.end()) {
            found->second = to_json(value);
            continue;
        }
        // The lookup above has shown that the name is absent, so it is appended without a second
        // search.
        members.Container::emplace_back(std::move(name), to_json(value));
    }
    return object;
}

Json array_of(const std::vector<MarshalValue>& items)
{
    Json array = Json::array();
    array.get_ref<Json::array_t&>().reserve(items.size());
    auto& elements = array.get_ref<Json::array_t&>();
    for (const MarshalValue& item : items) {
        elements.push_back(to_json(item));
    }
    return array;
}

// Writes the dict items as two-element arrays rather than as an object, so keys keep their full
// JSON form, and repeated keys and their order survive. A missing state is written as null, which
// read_reduce takes as no state.
Json reduce_json(const Reduce& reduce)
{
    Json pairs = Json::array();
    for (const auto& [first, second] : reduce.dict_items) {
        pairs.push_back(Json::array({to_json(first), to_json(second)}));
    }
    Json inner = Json::object();
    inner["newobj"] = reduce.newobj;
    inner["callable"] = to_json(*reduce.callable);
    inner["args"] = to_json(*reduce.args);
    inner["state"] = reduce.state ? to_json(**reduce.state) : Json(nullptr);
    inner["list_items"] = array_of(reduce.list_items);
    inner["dict_items"] = std::move(pairs);
    return one_member("reduce", std::move(inner));
}

// What an object of the JSON form stands for: one of the four one-member shapes, or else a dict. A dict's member
// names always carry a prefix, so it never looks like one of the shapes.
enum class ObjectShape { Dict, Tuple, Instance, Reduce, Callback };

// Both the name and the type of its value must match: {"tuple": [1]} is a Tuple, but {"tuple": 1}
// falls through to Dict, where "tuple" is then read as a key text. A callback may wrap any value,
// so its name alone decides. An empty object is a Dict too.
ObjectShape object_shape(const Json& object)
{
    if (object.size() != 1)
        return ObjectShape::Dict;
    const auto& [name, member] = *object.get_ref<const Json::object_t&>().begin();
    if (name == "tuple" && member.is_array())
        return ObjectShape::Tuple;
    if (name == "instance" && member.is_object())
        return ObjectShape::Instance;
    if (name == "reduce" && member.is_object())
        return ObjectShape::Reduce;
    if (name == "callback")
        return ObjectShape::Callback;
    return ObjectShape::Dict;
}

// The one member of a shaped object.
const Json& shape_member(const Json& object)
{
    // The object must have a member, since begin() is dereferenced unchecked; read_object calls
    // this only for shapes that object_shape found in an object of size one.
    return object.get_ref<const Json::object_t&>().begin()->second;
}

// Builds the value tree of a JSON form in place, node by node, into nodes its parent already holds (as the
// decoder does), so no node is moved once built; the first fault is kept and ends the walk.
class FormReader {
public:
    // The starting count is not zero when the JSON being read is itself inside a dict key; the
    // limit then covers the outer and inner keys together.
    explicit FormReader(std::uint32_t key_levels) : key_levels_(key_levels) {}

    // Builds the value of `json` at nesting `depth` over `out`, a fresh None node.
    [[nodiscard]] bool read(const Json& json, MarshalValue& out, std::uint32_t depth);
    // Moves the error out, so call it once, after read() has returned false.
    MarshalError take_error() { return std::move(error_); }

private:
    // Returns false so that a caller can record the error and leave in one statement. It is kept
    // out of line because the read functions recurse and seldom fail.
    [[nodiscard, gnu::cold, gnu::noinline]] bool fail(MarshalError error)
    {
        error_ = std::move(error);
        return false;
    }
    [[nodiscard, gnu::cold, gnu::noinline]] bool fault(const char* text)
    {
        return fail(MarshalError::invalid_json(text));
    }
    [[nodiscard]] bool read_text(std::string_view text, MarshalValue& out, std::uint32_t depth)
    {
        // The current depth and key count go along, so a value nested in the text goes on counting
        // from here instead of starting afresh.
        if (auto built = tagged_text_into(text, depth, key_levels_, out); !built) {
            return fail(std::move(built.error()));
        }
        return true;
    }
    // The elements of `array` into `items`, each at `depth`.
    [[nodiscard]] bool read_items(const Json& array, std::vector<MarshalValue>& items, std::uint32_t depth);
    [[nodiscard]] bool read_object(const Json& object, MarshalValue& out, std::uint32_t depth);
    [[nodiscard]] bool read_dict(const Json& object, MarshalValue& out, std::uint32_t depth);
    [[nodiscard]] bool read_instance(const Json& inner, MarshalValue& out, std::uint32_t depth);
    [[nodiscard]] bool read_reduce(const Json& inner, MarshalValue& out, std::uint32_t depth);

    MarshalError error_;
    std::uint32_t key_levels_; // dict keys the value being read stands inside, as the decoder counts them
};

bool FormReader::read_items(const Json& array, std::vector<MarshalValue>& items, std::uint32_t depth)
{
    const auto& elements = array.get_ref<const Json::array_t&>();
    // With the full size reserved, emplace_back never reallocates, so elements already built stay
    // where they are.
    items.reserve(elements.size());
    for (const Json& element : elements) {
        // The new element is a None, which is what read() requires of its target. On failure the
        // elements so far stay in the vector, and the caller gives up the whole tree.
        if (!read(element, items.emplace_back(), depth)) {
            return false;
        }
    }
    return true;
}

bool FormReader::read_dict(const Json& object, MarshalValue& out, std::uint32_t depth)
{
    const auto& members = object.get_ref<const Json::object_t&>();
    auto& pairs = build_in_place<Dict>(out).pairs;
    pairs.reserve(members.size());
    // Member names are converted before their values.
    for (const auto& [name, member] : members) {
        // What the decoder would refuse to read back.
        if (key_levels_ == max_key_levels) {
            // The check sits inside the loop, so an empty dict is still accepted at the limit, as
            // it has no key to go deeper.
            return fault("dict keys nested too deep");
        }
        ValuePair& pair = pairs.emplace_back();
        // The level is raised for the name only, because the member's value is not inside that
        // key. In a root dict the name is read at level 1 and its value at level 0 again. Both are
        // one step deeper in the tree.
        ++key_levels_;
        const bool named = read_text(name, pair.first, depth + 1);
        --key_levels_;
        if (!named || !read(member, pair.second, depth + 1)) {
            return false;
        }
    }
    return true;
}

// Requires a string "class" and a "state", which may be null and then reads as None. Other members
// are ignored.
bool FormReader::read_instance(const Json& inner, MarshalValue& out, std::uint32_t depth)
{
    const auto class_name = inner.find("class");
    if (class_name == inner.end() || !class_name->is_string()) {
        return fault("instance missing class");
    }
    const auto state = inner.find("state");
    if (state == inner.end()) {
        return fault("instance missing state");
    }
    Instance instance{class_name->get<std::string>(), {}};
    if (!read(*state, *instance.state, depth + 1)) {
        return false;
    }
    // The node is filled only after the state was read, so a failure above leaves it None.
    build_in_place<Box<Instance>>(out, std::move(instance));
    return true;
}

// Only "callable" and "args" are required. A "newobj" that is not a boolean, or items that are not
// arrays, are passed over and leave the defaults of Reduce in place.
bool FormReader::read_reduce(const Json& inner, MarshalValue& out, std::uint32_t depth)
{
    Reduce reduce;
    if (const auto newobj = inner.find("newobj"); newobj != inner.end() && newobj->is_boolean()) {
        reduce.newobj = newobj->get<bool>();
    }
    // Reads a required member into a box, or reports it as missing. The || below stops at the
    // first failure, so the error kept is that of "callable" when both are at fault.
    const auto required = [&](const char* name, const char* missing, Box<MarshalValue>& into) {
        const auto found = inner.find(name);
        return found == inner.end() ? fault(missing) : read(*found, *into, depth + 1);
    };
    if (!required("callable", "reduce missing callable", reduce.callable) ||
        !required("args", "reduce missing args", reduce.args)) {
        return false;
    }
    // Null counts as absent, matching what reduce_json writes for a Reduce without state.
    if (const auto state = inner.find("state"); state != inner.end() && !state->is_null()) {
        reduce.state.emplace();
        if (!read(*state, **reduce.state, depth + 1)) {
            return false;
        }
    }
    if (const auto list_items = inner.find("list_items"); list_items != inner.end() && list_items->is_array()) {
        if (!read_items(*list_items, reduce.list_items, depth + 1)) {
            return false;
        }
    }
    if (const auto dict_items = inner.find("dict_items"); dict_items != inner.end() && dict_items->is_array()) {
        for (const Json& entry : *dict_items) {
            if (!entry.is_array() || entry.size() != 2) {
                return fault("bad dict_items entry");
            }
            ValuePair& pair = reduce.dict_items.emplace_back();
            // Keys here are ordinary JSON values and not member names, so they go through read()
            // and leave key_levels_ as it is.
            if (!read(entry[0], pair.first, depth + 1) || !read(entry[1], pair.second, depth + 1)) {
                return false;
            }
        }
    }
    build_in_place<Box<Reduce>>(out, std::move(reduce));
    return true;
}

// Each shape adds one level between itself and its children. Tuple and callback add it here, while
// instance, reduce and dict receive their own depth and add it themselves. For {"tuple":
// [{"callback": null}]} at depth 1, the callback is at 2 and its None at 3.
bool FormReader::read_object(const Json& object, MarshalValue& out, std::uint32_t depth)
{
    switch (object_shape(object)) {
    case ObjectShape::Tuple:
        return read_items(shape_member(object), build_in_place<Tuple>(out).items, depth + 1);
    case ObjectShape::Instance:
        return read_instance(shape_member(object), out, depth);
    case ObjectShape::Reduce:
        return read_reduce(shape_member(object), out, depth);
    case ObjectShape::Callback:
        return read(shape_member(object), *build_in_place<Callback>(out).value, depth + 1);
    case ObjectShape::Dict:
        break;
    }
    return read_dict(object, out, depth);
}

bool FormReader::read(const Json& json, MarshalValue& out, std::uint32_t depth)
{
    // Tested before anything is built or descended into, so this also bounds how deep the mutual
    // recursion can go on the call stack.
    if (depth > max_depth) {
        return fail(too_deep());
    }
    switch (json.type()) {
    case Json::value_t::null:
        // The target is already a None, so there is nothing to build.
        return true;
    case Json::value_t::boolean:
        build_in_place<bool>(out, json.get<bool>());
        return true;
    case Json::value_t::number_integer:
        build_in_place<std::int64_t>(out, json.get<std::int64_t>());
        return true;
    // The JSON parser stores non-negative integers as unsigned, so an ordinary 5 arrives here and
    // must become the same int64 node as a signed one.
    case Json::value_t::number_unsigned: {
        const auto number = json.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            build_in_place<std::int64_t>(out, static_cast<std::int64_t>(number));
        }
        else {
            // Above 9223372036854775807 the number no longer fits the signed type and becomes the
            // nearest double; 9223372036854775809, for example, turns into 9223372036854775808.0.
            build_in_place<double>(out, static_cast<double>(number));
        }
        return true;
    }
    case Json::value_t::number_float:
        build_in_place<double>(out, json.get<double>());
        return true;
    case Json::value_t::string:
        return read_text(json.get_ref<const std::string&>(), out, depth);
    case Json::value_t::array:
        return read_items(json, build_in_place<List>(out).items, depth + 1);
    case Json::value_t::object:
        return read_object(json, out, depth);
    case Json::value_t::binary:
    case Json::value_t::discarded:
        // Neither kind appears in parsed JSON text: binary is set by code or read from binary
        // formats, and discarded marks a failed or filtered parse. Both end in the fault below.
        break;
    }
    return fault("binary or discarded JSON values have no marshal form");
}

} // namespace

Json to_json(const MarshalValue& value)
{
    return std::visit(
        []<class T>(const T& payload) -> Json {
            if constexpr (std::same_as<T, None>) {
                return nullptr;
            }
            else if constexpr (std::same_as<T, bool> || std::same_as<T, std::int64_t>) {
                return payload;
            }
            else if constexpr (std::same_as<T, BigIntSlot>) {
                // The tag stays even when the number is small, so that a LONG 5, written "long:5",
                // is not confused with the int64 written as plain 5.
                return prefixed_decimal("long:", payload.get());
            }
            else if constexpr (std::same_as<T, double>) {
                return float_json(payload);
            }
            else if constexpr (std::same_as<T, Bytes>) {
                return bytes_text(payload.bytes);
            }
            else if constexpr (std::same_as<T, Str>) {
                return prefixed("utf8:", payload.text);
            }
            else if constexpr (std::same_as<T, Tuple>) {
                return one_member("tuple", array_of(payload.items));
            }
            else if constexpr (std::same_as<T, List>) {
                return array_of(payload.items);
            }
            else if constexpr (std::same_as<T, Dict>) {
                return dict_json(payload);
            }
            else if constexpr (std::same_as<T, Global>) {
                return prefixed("global:", payload.name);
            }
            else if constexpr (std::same_as<T, Box<Instance>>) {
                Json inner(Json::value_t::object);
                auto& members = inner.get_ref<Json::object_t&>();
                members.reserve(2);
                // The two names are distinct constants, so they are appended without a search for
                // duplicates.
                members.Container::emplace_back("class", payload->class_name);
                members.Container::emplace_back("state", to_json(*payload->state));
                return one_member("instance", std::move(inner));
            }
            else if constexpr (std::same_as<T, Box<Reduce>>) {
                return reduce_json(*payload);
            }
            else {
                // A new payload type without a branch of its own stops the build here instead of
                // being written as a callback.
                static_assert(std::same_as<T, Callback>);
                return one_member("callback", to_json(*payload.value));
            }
        },
        value.payload);
}

std::expected<MarshalValue, MarshalError> from_json_at(const Json& json, std::uint32_t depth, std::uint32_t key_levels)
{
    MarshalValue value;
    FormReader reader(key_levels);
    if (!reader.read(json, value, depth)) {
        // The partly built tree is dropped with the local value; the caller gets only the first
        // fault.
        return std::unexpected(reader.take_error());
    }
    return value;
}

// Goes by shape alone, without reading the members: {} and {"tuple": 1} count as dicts, {"tuple":
// []} does not.
bool is_dict_form(const Json& json)
{
    return json.is_object() && object_shape(json) == ObjectShape::Dict;
}

std::expected<MarshalValue, MarshalError> from_json(const Json& json)
{
    return from_json_at(json, 1, 0);
}

} // namespace keelcodec
