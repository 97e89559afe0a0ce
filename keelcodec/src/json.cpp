#include "keelcodec/json.hpp"

#include "json_depth.hpp"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace keelcodec {
namespace {

using Value = std::expected<MarshalValue, MarshalError>;

// Above this many pairs a dict's member names are found through a MemberIndex rather than by search.
constexpr std::size_t indexed_dict_size = 16;

std::string decimal(std::int64_t value)
{
    return std::to_string(value);
}

// The decimal digits of a LONG. Most (timestamps above all) fit 64 bits and skip the big-number formatter.
std::string decimal(const BigInt& value)
{
    if (value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max()) {
        return decimal(value.convert_to<std::int64_t>());
    }
    return value.str();
}

Json float_json(double value)
{
    if (std::isfinite(value)) {
        return value;
    }
    return float_text(value);
}

} // namespace

std::string member_name(const MarshalValue& key)
{
    return std::visit(
        [&key]<class T>(const T& payload) -> std::string {
            if constexpr (std::same_as<T, None>) {
                return "none";
            }
            else if constexpr (std::same_as<T, bool>) {
                return payload ? "bool:true" : "bool:false";
            }
            else if constexpr (std::same_as<T, std::int64_t>) {
                return "int:" + decimal(payload);
            }
            else if constexpr (std::same_as<T, BigInt>) {
                return "long:" + decimal(payload);
            }
            else if constexpr (std::same_as<T, double>) {
                return float_text(payload);
            }
            else if constexpr (std::same_as<T, Bytes>) {
                return bytes_text(payload.bytes);
            }
            else if constexpr (std::same_as<T, Str>) {
                return "utf8:" + payload.text;
            }
            else if constexpr (std::same_as<T, Global>) {
                return "global:" + payload.name;
            }
            else {
                // Containers as keys: their own JSON form, compact. Invalid UTF-8 is replaced, not thrown.
                return "json:" + to_json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
            }
        },
        key.payload);
}

namespace {

// The member names of one object under construction, found by hash (ordered_json itself searches members
// linearly, which would make large dicts quadratic). Open addressing over a flat table keeps it cache-friendly.
class MemberIndex {
public:
    MemberIndex(const Json::object_t& members, std::size_t expected)
        : members_(members), slots_(std::bit_ceil(2 * expected + 2)), mask_(slots_.size() - 1)
    {
    }

    // The position of the member called `name`, if there is one; otherwise records `position` for it.
    std::optional<std::size_t> find_or_add(std::string_view name, std::size_t position)
    {
        const std::size_t hash = std::hash<std::string_view>{}(name);
        const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32) | 1; // 0 marks an empty slot
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.tag == 0) {
                slot = Slot{tag, static_cast<std::uint32_t>(position)};
                return std::nullopt;
            }
            if (slot.tag == tag && (members_.begin() + slot.position)->first == name) {
                return slot.position;
            }
        }
    }

private:
    // Eight bytes a slot keep the table small; a dict of 2^32 pairs would need hundreds of gigabytes, so
    // positions fit 32 bits.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t position = 0;
    };
    const Json::object_t& members_;
    std::vector<Slot> slots_;
    std::size_t mask_;
};

Json dict_json(const Dict& dict)
{
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(dict.pairs.size());
    std::optional<MemberIndex> index;
    if (dict.pairs.size() > indexed_dict_size) {
        index.emplace(members, dict.pairs.size());
    }
    for (const auto& [key, value] : dict.pairs) {
        std::string name = member_name(key);
        // A repeated key text keeps its first place and takes the later value.
        if (index) {
            if (const auto found = index->find_or_add(name, members.size())) {
                (members.begin() + static_cast<std::ptrdiff_t>(*found))->second = to_json(value);
                continue;
            }
        }
        else if (auto found = members.find(name); found != members.end()) {
            found->second = to_json(value);
            continue;
        }
        members.Container::emplace_back(std::move(name), to_json(value));
    }
    return object;
}

Json array_of(const std::vector<MarshalValue>& items)
{
    Json array = Json::array();
    array.get_ref<Json::array_t&>().reserve(items.size());
    for (const MarshalValue& item : items) {
        array.push_back(to_json(item));
    }
    return array;
}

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
    return Json{{"reduce", std::move(inner)}};
}

std::unexpected<MarshalError> json_fault(std::string text)
{
    return std::unexpected(MarshalError::invalid_json(std::move(text)));
}

std::expected<std::vector<MarshalValue>, MarshalError> items_from(const Json& array, std::uint32_t depth)
{
    std::vector<MarshalValue> items;
    items.reserve(array.size());
    for (const Json& element : array) {
        auto item = from_json_at(element, depth);
        if (!item) {
            return std::unexpected(item.error());
        }
        items.push_back(std::move(*item));
    }
    return items;
}

Value dict_from(const Json& object, std::uint32_t depth)
{
    Dict dict;
    dict.pairs.reserve(object.size());
    for (const auto& [name, member] : object.items()) {
        auto key = parse_tagged_text_at(name, depth + 1);
        if (!key) {
            return key;
        }
        auto value = from_json_at(member, depth + 1);
        if (!value) {
            return value;
        }
        dict.pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return MarshalValue{std::move(dict)};
}

Value instance_from(const Json& inner, std::uint32_t depth)
{
    const auto class_name = inner.find("class");
    if (class_name == inner.end() || !class_name->is_string()) {
        return json_fault("instance missing class");
    }
    const auto state_json = inner.find("state");
    if (state_json == inner.end()) {
        return json_fault("instance missing state");
    }
    auto state = from_json_at(*state_json, depth + 1);
    if (!state) {
        return state;
    }
    return MarshalValue{Instance{class_name->get<std::string>(), std::move(*state)}};
}

Value reduce_from(const Json& inner, std::uint32_t depth)
{
    Reduce reduce;
    if (const auto newobj = inner.find("newobj"); newobj != inner.end() && newobj->is_boolean()) {
        reduce.newobj = newobj->get<bool>();
    }
    const auto required = [&](const char* name, const char* missing,
                              Box<MarshalValue>& into) -> std::expected<void, MarshalError> {
        const auto found = inner.find(name);
        if (found == inner.end()) {
            return json_fault(missing);
        }
        auto value = from_json_at(*found, depth + 1);
        if (!value) {
            return std::unexpected(value.error());
        }
        into = std::move(*value);
        return {};
    };
    if (auto callable = required("callable", "reduce missing callable", reduce.callable); !callable) {
        return std::unexpected(callable.error());
    }
    if (auto args = required("args", "reduce missing args", reduce.args); !args) {
        return std::unexpected(args.error());
    }
    if (const auto state = inner.find("state"); state != inner.end() && !state->is_null()) {
        auto value = from_json_at(*state, depth + 1);
        if (!value) {
            return value;
        }
        reduce.state = Box<MarshalValue>(std::move(*value));
    }
    if (const auto list_items = inner.find("list_items"); list_items != inner.end() && list_items->is_array()) {
        auto items = items_from(*list_items, depth + 1);
        if (!items) {
            return std::unexpected(items.error());
        }
        reduce.list_items = std::move(*items);
    }
    if (const auto dict_items = inner.find("dict_items"); dict_items != inner.end() && dict_items->is_array()) {
        for (const Json& entry : *dict_items) {
            if (!entry.is_array() || entry.size() != 2) {
                return json_fault("bad dict_items entry");
            }
            auto pair = items_from(entry, depth + 1);
            if (!pair) {
                return std::unexpected(pair.error());
            }
            reduce.dict_items.emplace_back(std::move((*pair)[0]), std::move((*pair)[1]));
        }
    }
    return MarshalValue{std::move(reduce)};
}

Value object_from(const Json& object, std::uint32_t depth)
{
    // The four one-member shapes; a Dict's member names always carry a prefix, so it never looks like one.
    if (object.size() == 1) {
        const auto& [name, member] = *object.get_ref<const Json::object_t&>().begin();
        if (name == "tuple" && member.is_array()) {
            auto items = items_from(member, depth + 1);
            if (!items) {
                return std::unexpected(items.error());
            }
            return MarshalValue{Tuple{std::move(*items)}};
        }
        if (name == "instance" && member.is_object()) {
            return instance_from(member, depth);
        }
        if (name == "reduce" && member.is_object()) {
            return reduce_from(member, depth);
        }
        if (name == "callback") {
            auto inner = from_json_at(member, depth + 1);
            if (!inner) {
                return inner;
            }
            return MarshalValue{Callback{std::move(*inner)}};
        }
    }
    return dict_from(object, depth);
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
            else if constexpr (std::same_as<T, BigInt>) {
                return "long:" + decimal(payload);
            }
            else if constexpr (std::same_as<T, double>) {
                return float_json(payload);
            }
            else if constexpr (std::same_as<T, Bytes>) {
                return bytes_text(payload.bytes);
            }
            else if constexpr (std::same_as<T, Str>) {
                return "utf8:" + payload.text;
            }
            else if constexpr (std::same_as<T, Tuple>) {
                return Json{{"tuple", array_of(payload.items)}};
            }
            else if constexpr (std::same_as<T, List>) {
                return array_of(payload.items);
            }
            else if constexpr (std::same_as<T, Dict>) {
                return dict_json(payload);
            }
            else if constexpr (std::same_as<T, Global>) {
                return "global:" + payload.name;
            }
            else if constexpr (std::same_as<T, Box<Instance>>) {
                Json inner = Json::object();
                inner["class"] = payload->class_name;
                inner["state"] = to_json(*payload->state);
                return Json{{"instance", std::move(inner)}};
            }
            else if constexpr (std::same_as<T, Box<Reduce>>) {
                return reduce_json(*payload);
            }
            else {
                static_assert(std::same_as<T, Callback>);
                return Json{{"callback", to_json(*payload.value)}};
            }
        },
        value.payload);
}

std::expected<MarshalValue, MarshalError> from_json_at(const Json& json, std::uint32_t depth)
{
    if (depth > max_depth) {
        return std::unexpected(too_deep());
    }
    switch (json.type()) {
    case Json::value_t::null:
        return MarshalValue{};
    case Json::value_t::boolean:
        return MarshalValue{json.get<bool>()};
    case Json::value_t::number_integer:
        return MarshalValue{json.get<std::int64_t>()};
    case Json::value_t::number_unsigned: {
        const auto number = json.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return MarshalValue{static_cast<std::int64_t>(number)};
        }
        return MarshalValue{static_cast<double>(number)};
    }
    case Json::value_t::number_float:
        return MarshalValue{json.get<double>()};
    case Json::value_t::string:
        return parse_tagged_text_at(json.get_ref<const std::string&>(), depth);
    case Json::value_t::array: {
        auto items = items_from(json, depth + 1);
        if (!items) {
            return std::unexpected(items.error());
        }
        return MarshalValue{List{std::move(*items)}};
    }
    case Json::value_t::object:
        return object_from(json, depth);
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    return json_fault("binary or discarded JSON values have no marshal form");
}

std::expected<MarshalValue, MarshalError> from_json(const Json& json)
{
    return from_json_at(json, 1);
}

} // namespace keelcodec
