#include "shared_objects.hpp"

#include <algorithm>
#include <utility>

namespace keelcodec {
namespace {

// What copies of shared objects may add to the tree, in estimated bytes. A writer that stores every repeated
// key and timestamp makes each two-byte reference a whole node: about 11 bytes of tree per input byte when
// nearly every key is one, while real settings files, a few MB at most, share far less. The floor lets such a
// file share freely many times over, the slope keeps the densest sharing accepted up to about 8 MB, and the cap
// keeps a hostile stream of any size within about 150 MB of memory and a fraction of a second.
constexpr std::uint64_t budget_per_input_byte = 8;
constexpr std::uint64_t budget_floor = std::uint64_t{64} << 20;
constexpr std::uint64_t budget_cap = std::uint64_t{128} << 20;
// What each node of a copy is charged: the size a node had when the budget was set, kept so that the budget
// accepts and refuses the same streams whatever the node's layout.
constexpr std::uint64_t node_cost = 64;

struct Extent {
    std::uint64_t cost = 0;
    std::uint32_t height = 0; // in stream levels, which is what the encoder will need again
};

Extent measure(const MarshalValue& value);

// `levels` below the parent: 1, or 2 for the parts of a reduce record, which sit inside its tuple.
void add_child(Extent& extent, const MarshalValue& child, std::uint32_t levels = 1)
{
    const Extent inner = measure(child);
    extent.cost += inner.cost;
    extent.height = std::max(extent.height, inner.height + levels);
}

void add_children(Extent& extent, const std::vector<MarshalValue>& items)
{
    for (const MarshalValue& item : items) {
        add_child(extent, item);
    }
}

void add_pairs(Extent& extent, const std::vector<ValuePair>& pairs)
{
    for (const auto& [first, second] : pairs) {
        add_child(extent, first);
        add_child(extent, second);
    }
}

// Estimated memory and height of a copy of `value`.
Extent measure(const MarshalValue& value)
{
    Extent extent{node_cost, 1};
    std::visit(
        [&extent]<class T>(const T& payload) {
            if constexpr (std::same_as<T, BigInt>) {
                extent.cost += payload.backend().size() * sizeof(boost::multiprecision::limb_type);
            }
            else if constexpr (std::same_as<T, Bytes>) {
                extent.cost += payload.bytes.size();
            }
            else if constexpr (std::same_as<T, Str>) {
                extent.cost += payload.text.size();
            }
            else if constexpr (std::same_as<T, Global>) {
                extent.cost += payload.name.size();
            }
            else if constexpr (std::same_as<T, Tuple> || std::same_as<T, List>) {
                add_children(extent, payload.items);
            }
            else if constexpr (std::same_as<T, Dict>) {
                add_pairs(extent, payload.pairs);
            }
            else if constexpr (std::same_as<T, Box<Instance>>) {
                extent.cost += payload->class_name.size();
                add_child(extent, *payload->state);
            }
            else if constexpr (std::same_as<T, Box<Reduce>>) {
                const Reduce& reduce = *payload;
                extent.cost += sizeof(Reduce);
                add_child(extent, *reduce.callable, 2);
                add_child(extent, *reduce.args, 2);
                if (reduce.state) {
                    add_child(extent, **reduce.state, 2);
                }
                add_children(extent, reduce.list_items);
                add_pairs(extent, reduce.dict_items);
            }
            else if constexpr (std::same_as<T, Callback>) {
                add_child(extent, *payload.value);
            }
        },
        value.payload);
    return extent;
}

} // namespace

SharedObjects::SharedObjects(std::vector<Slot> slots, std::vector<std::int32_t> entries, bool sequential,
                             std::size_t input_size)
    : slots_(std::move(slots)), entries_(std::move(entries)), sequential_(sequential),
      budget_(std::min(budget_cap, budget_floor + budget_per_input_byte * input_size))
{
}

SharedObjects SharedObjects::numbered_by_map(std::vector<std::int32_t> entries, std::size_t input_size)
{
    std::vector<Slot> slots(entries.size(), Slot{MarshalValue{}, node_cost, 1});
    return SharedObjects(std::move(slots), std::move(entries), false, input_size);
}

SharedObjects SharedObjects::sequential(std::size_t input_size)
{
    return SharedObjects({}, {}, true, input_size);
}

std::expected<std::size_t, MarshalError> SharedObjects::take()
{
    if (sequential_) {
        slots_.push_back(Slot{MarshalValue{}, node_cost, 1});
        return slots_.size() - 1;
    }
    if (next_entry_ == entries_.size()) {
        return std::unexpected(MarshalError::invalid("shared object table overflow"));
    }
    // Entries were checked to lie in 1..count when the map was read.
    return static_cast<std::size_t>(entries_[next_entry_++] - 1);
}

std::expected<void, MarshalError> SharedObjects::fill(std::size_t slot, const MarshalValue& value)
{
    const Extent extent = measure(value);
    if (auto charged = charge(extent.cost); !charged) {
        return charged;
    }
    slots_[slot] = Slot{value, extent.cost, extent.height};
    return {};
}

std::expected<const MarshalValue*, MarshalError> SharedObjects::reference(std::int32_t id, std::uint32_t depth)
{
    const std::int64_t index = sequential_ ? std::int64_t{id} : std::int64_t{id} - 1;
    if (index < 0 || index >= static_cast<std::int64_t>(slots_.size())) {
        return std::unexpected(MarshalError::invalid_reference(id));
    }
    const Slot& slot = slots_[static_cast<std::size_t>(index)];
    if (depth + slot.height - 1 > max_depth) {
        return std::unexpected(MarshalError::invalid("shared object nesting too deep"));
    }
    if (auto charged = charge(slot.cost); !charged) {
        return std::unexpected(charged.error());
    }
    return &slot.value;
}

std::expected<void, MarshalError> SharedObjects::charge(std::uint64_t cost)
{
    spent_ += cost;
    if (spent_ > budget_) {
        return std::unexpected(MarshalError::invalid("shared object expansion too large"));
    }
    return {};
}

} // namespace keelcodec
