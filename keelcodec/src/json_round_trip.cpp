/*
 * Judges whether a value survives the trip through its JSON form, walking it recursively and
 * stopping at the first obstacle. Obstacles are a NaN with unusual bits, a dict with a container
 * key or two keys that take one member name, and a reduce record whose state is None. A dict is
 * searched for repeated keys only after its keys and items have passed.
 */
#include "keelcodec/json.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace keelcodec {
namespace {

// Dicts up to this size are searched for repeated keys pair by pair; larger ones through a hash table.
constexpr std::size_t small_dict = 16;

bool is_quiet_nan(double value)
{
    // Compares bits because a NaN is unequal even to itself, and NaNs with another sign or payload
    // must be told apart from this one.
    return std::bit_cast<std::uint64_t>(value) ==
           std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
}

// Scalar keys take one member name exactly when they are equal, every NaN naming "float:nan".
bool same_member_name(const MarshalValue& a, const MarshalValue& b)
{
    if (a.kind() != b.kind()) {
        return false;
    }
    if (const double* x = a.get_if<double>()) {
        // The kinds match, so b holds a double too. Comparing bits keeps 0.0 and -0.0 apart, which
        // == would call equal.
        const double y = *b.get_if<double>();
        return (std::isnan(*x) && std::isnan(y)) || std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(y);
    }
    return a == b;
}

// Keys that same_member_name calls equal must hash alike, or has_repeated_key would miss the
// repeat; hence every NaN contributes 0, whatever its bits.
std::size_t key_hash(const MarshalValue& key)
{
    const std::size_t kind = static_cast<std::size_t>(key.kind()) * 0x9E3779B97F4A7C15ULL;
    return std::visit(
        [kind]<class T>(const T& payload) -> std::size_t {
            if constexpr (std::same_as<T, bool> || std::same_as<T, std::int64_t>) {
                return kind ^ std::hash<std::int64_t>{}(payload);
            }
            else if constexpr (std::same_as<T, double>) {
                return kind ^
                       (std::isnan(payload) ? 0 : std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(payload)));
            }
            else if constexpr (std::same_as<T, Bytes>) {
                return kind ^ std::hash<std::string>{}(payload.bytes);
            }
            else if constexpr (std::same_as<T, Str>) {
                return kind ^ std::hash<std::string>{}(payload.text);
            }
            else if constexpr (std::same_as<T, Global>) {
                return kind ^ std::hash<std::string>{}(payload.name);
            }
            else {
                // None and Long: equal ones collide, which is all the table needs.
                return kind;
            }
        },
        key.payload);
}

bool has_repeated_key(const std::vector<ValuePair>& pairs)
{
    // Sixteen pairs need at most 120 comparisons and no allocation.
    if (pairs.size() <= small_dict) {
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (same_member_name(pairs[i].first, pairs[j].first)) {
                    return true;
                }
            }
        }
        return false;
    }
    // Open addressing over pair positions plus one (0 marks an empty slot).
    std::vector<std::uint32_t> slots(std::bit_ceil(2 * pairs.size()));
    // The size is a power of two, so the mask wraps a probe: 17 pairs get 64 slots and mask 63. At
    // most half the slots fill, so a probe without a match ends at an empty one.
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        for (std::size_t at = key_hash(pairs[i].first) & mask;; at = (at + 1) & mask) {
            if (slots[at] == 0) {
                slots[at] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            // Different keys can land on the same slot, so only the full comparison proves a
            // repeat; otherwise the probe moves on.
            if (same_member_name(pairs[slots[at] - 1].first, pairs[i].first)) {
                return true;
            }
        }
    }
    return false;
}

bool all_round_trip(const std::vector<MarshalValue>& items)
{
    for (const MarshalValue& item : items) {
        if (!json_form_round_trips(item)) {
            return false;
        }
    }
    return true;
}

bool pairs_round_trip(const std::vector<ValuePair>& pairs)
{
    // Unlike a Dict's pairs, these are not checked for container or repeated keys; each half only
    // has to round-trip by itself.
    for (const auto& [first, second] : pairs) {
        if (!json_form_round_trips(first) || !json_form_round_trips(second)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool json_form_round_trips(const MarshalValue& value)
{
    return std::visit(
        []<class T>(const T& payload) -> bool {
            if constexpr (std::same_as<T, double>) {
                // Infinities and both zeros pass; among NaNs only the bit pattern of quiet_NaN()
                // does.
                return !std::isnan(payload) || is_quiet_nan(payload);
            }
            else if constexpr (std::same_as<T, Tuple> || std::same_as<T, List>) {
                return all_round_trip(payload.items);
            }
            else if constexpr (std::same_as<T, Dict>) {
                for (const auto& [key, item] : payload.pairs) {
                    // Refusing container keys here means has_repeated_key, called after the loop,
                    // never has to hash or compare one.
                    if (is_container(key) || !json_form_round_trips(key) || !json_form_round_trips(item)) {
                        return false;
                    }
                }
                return !has_repeated_key(payload.pairs);
            }
            else if constexpr (std::same_as<T, Box<Instance>>) {
                return json_form_round_trips(*payload->state);
            }
            else if constexpr (std::same_as<T, Box<Reduce>>) {
                const Reduce& reduce = *payload;
                // A state that is present but None fails, while an absent state passes.
                if (reduce.state && (*reduce.state)->kind() == MarshalValue::Kind::None) {
                    return false;
                }
                return json_form_round_trips(*reduce.callable) && json_form_round_trips(*reduce.args) &&
                       (!reduce.state || json_form_round_trips(**reduce.state)) && all_round_trip(reduce.list_items) &&
                       pairs_round_trip(reduce.dict_items);
            }
            else if constexpr (std::same_as<T, Callback>) {
                return json_form_round_trips(*payload.value);
            }
            else {
                return true;
            }
        },
        value.payload);
}

} // namespace keelcodec
