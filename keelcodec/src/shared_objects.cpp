#include "shared_objects.hpp"

#include "keelcodec/big_int.hpp"

#include <algorithm>
#include <span>
#include <type_traits>
#include <utility>

namespace keelcodec {
namespace {

// A slot sees a container through its buffers, which must survive the node's moves: a vector that grows moves its
// elements only when that cannot throw (it would copy them, freeing the buffers, otherwise).
static_assert(std::is_nothrow_move_constructible_v<MarshalValue>);
static_assert(std::is_nothrow_move_constructible_v<ValuePair>);

// What copies of shared objects may add to the tree, in estimated bytes. A writer that stores every repeated
// key and timestamp makes each two-byte reference a whole node: about 11 bytes of tree per input byte when
// nearly every key is one, while real settings files, a few MB at most, share far less. The floor lets such a
// file share freely many times over, the slope keeps the densest sharing accepted up to about 8 MB, and the cap
// keeps a hostile stream of any size within about 150 MB of memory and a fraction of a second. Storing a value
// costs nothing: only what the copies add is charged.
constexpr std::uint64_t budget_per_input_byte = 8;
constexpr std::uint64_t budget_floor = std::uint64_t{64} << 20;
constexpr std::uint64_t budget_cap = std::uint64_t{128} << 20;
// What each node of a copy is charged against that budget: the size a node had when the budget was set, kept so
// that it accepts and refuses the same streams whatever the node's layout.
constexpr std::uint64_t node_charge = 64;

struct Measure {
    std::uint64_t charge = 0;
    std::uint64_t memory = 0;
    std::uint32_t height = 0;
    std::uint32_t key_levels = 0;

    // Heap `value` owns beyond its node: what a copy of it allocates.
    void add_heap_of(const MarshalValue& value);
    // A child node (its node is in a buffer the parent already counted), `levels` below the parent: 1, or 2 for
    // the parts of a reduce record, which sit inside its tuple.
    // `key`: the child is a dict's key, one key level deeper.
    void add_child(const MarshalValue& child, std::uint32_t levels = 1, bool key = false)
    {
        Measure inner;
        inner.charge = node_charge;
        inner.height = 1;
        inner.add_heap_of(child);
        charge += inner.charge;
        memory += inner.memory;
        height = std::max(height, inner.height + levels);
        key_levels = std::max(key_levels, inner.key_levels + (key ? 1 : 0));
    }
    void add_buffer(std::size_t count, std::size_t element_size)
    {
        if (count > 0) {
            memory += count * element_size + DecodeBudget::block_overhead;
        }
    }
    void add_items(std::span<const MarshalValue> items)
    {
        add_buffer(items.size(), sizeof(MarshalValue));
        for (const MarshalValue& item : items) {
            add_child(item);
        }
    }
    // A dict's pairs (`keyed`), or a reduce record's, whose firsts are no keys.
    void add_pairs(std::span<const ValuePair> pairs, bool keyed)
    {
        add_buffer(pairs.size(), sizeof(ValuePair));
        for (const auto& [first, second] : pairs) {
            add_child(first, 1, keyed);
            add_child(second);
        }
    }
    void add_text(std::size_t size)
    {
        charge += size;
        memory += DecodeBudget::text_cost(size);
    }
    void add_box(std::size_t size) { memory += size + DecodeBudget::block_overhead; }
    void add_instance(const Instance& instance)
    {
        add_box(sizeof(Instance) + sizeof(MarshalValue));
        add_text(instance.class_name.size());
        add_child(*instance.state);
    }
    void add_reduce(const Reduce& reduce)
    {
        charge += sizeof(Reduce);
        add_box(sizeof(Reduce) + 2 * sizeof(MarshalValue));
        add_child(*reduce.callable, 2);
        add_child(*reduce.args, 2);
        if (reduce.state) {
            add_box(sizeof(MarshalValue));
            add_child(**reduce.state, 2);
        }
        add_items(reduce.list_items);
        add_pairs(reduce.dict_items, false);
    }
};

void Measure::add_heap_of(const MarshalValue& value)
{
    std::visit(
        [this]<class T>(const T& payload) {
            if constexpr (std::same_as<T, BigIntSlot>) {
                const std::size_t bytes = payload.get().backend().size() * sizeof(boost::multiprecision::limb_type);
                charge += bytes;
                memory += bytes > 16 ? bytes + DecodeBudget::block_overhead : 0;
            }
            else if constexpr (std::same_as<T, Bytes>) {
                add_text(payload.bytes.size());
            }
            else if constexpr (std::same_as<T, Str>) {
                add_text(payload.text.size());
            }
            else if constexpr (std::same_as<T, Global>) {
                add_text(payload.name.size());
            }
            else if constexpr (std::same_as<T, Tuple> || std::same_as<T, List>) {
                add_items(payload.items);
            }
            else if constexpr (std::same_as<T, Dict>) {
                add_pairs(payload.pairs, true);
            }
            else if constexpr (std::same_as<T, Box<Instance>>) {
                add_instance(*payload);
            }
            else if constexpr (std::same_as<T, Box<Reduce>>) {
                add_reduce(*payload);
            }
            else if constexpr (std::same_as<T, Callback>) {
                add_box(sizeof(MarshalValue));
                add_child(*payload.value);
            }
        },
        value.payload);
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
    std::vector<Slot> slots(entries.size());
    return SharedObjects(std::move(slots), std::move(entries), false, input_size);
}

SharedObjects SharedObjects::sequential(std::size_t input_size)
{
    return SharedObjects({}, {}, true, input_size);
}

std::expected<std::size_t, MarshalError> SharedObjects::take()
{
    if (sequential_) {
        slots_.emplace_back();
        return slots_.size() - 1;
    }
    if (next_entry_ == entries_.size()) {
        return std::unexpected(MarshalError::invalid("shared object table overflow"));
    }
    // Entries were checked to lie in 1..count when the map was read.
    return static_cast<std::size_t>(entries_[next_entry_++] - 1);
}

std::expected<void, MarshalError> SharedObjects::fill(std::size_t index, const MarshalValue& value,
                                                      DecodeBudget& budget)
{
    Slot& slot = slots_[index];
    slot.extent.reset();
    slot.view.reset();
    last_filled_ = index;
    if (const auto* tuple = value.get_if<Tuple>()) {
        slot.view = View{MarshalValue::Kind::Tuple, tuple->items.data(), tuple->items.size()};
    }
    else if (const auto* list = value.get_if<List>()) {
        slot.view = View{MarshalValue::Kind::List, list->items.data(), list->items.size()};
    }
    else if (const auto* dict = value.get_if<Dict>()) {
        slot.view = View{MarshalValue::Kind::Dict, dict->pairs.data(), dict->pairs.size()};
    }
    else if (const auto* instance = value.get_if<Instance>()) {
        slot.view = View{MarshalValue::Kind::Instance, instance, 1};
    }
    else if (const auto* reduce = value.get_if<Reduce>()) {
        slot.view = View{MarshalValue::Kind::Reduce, reduce, 1};
    }
    if (slot.view) {
        slot.own = MarshalValue{};
        return {};
    }
    // Only texts and numbers are left (GLOBAL, STR, BUFFER, LONG): as large as their bytes in the stream.
    Measure heap;
    heap.add_heap_of(value);
    if (!budget.charge(heap.memory)) {
        return std::unexpected(DecodeBudget::exceeded());
    }
    slot.own = value;
    return {};
}

std::expected<void, MarshalError> SharedObjects::keep_before_taken_apart(const Tuple& tuple, DecodeBudget& budget)
{
    // Only the tuple's own slot can see its buffer, and it was the last one filled: the tuple was finished last.
    if (!last_filled_ || tuple.items.empty()) {
        return {};
    }
    Slot& slot = slots_[*last_filled_];
    if (!slot.view || slot.view->at != static_cast<const void*>(tuple.items.data())) {
        return {};
    }
    const Extent extent = measure(slot);
    spent_ += extent.charge;
    if (spent_ > budget_) {
        return std::unexpected(MarshalError::invalid("shared object expansion too large"));
    }
    if (!budget.charge(extent.memory)) {
        return std::unexpected(DecodeBudget::exceeded());
    }
    slot.own = copy_of(slot);
    slot.view.reset();
    slot.extent = extent;
    return {};
}

std::expected<void, MarshalError> SharedObjects::copy_reference(std::int32_t id, std::uint32_t depth,
                                                                std::uint32_t key_levels, MarshalValue& out,
                                                                DecodeBudget& budget)
{
    const std::int64_t index = sequential_ ? std::int64_t{id} : std::int64_t{id} - 1;
    if (index < 0 || index >= static_cast<std::int64_t>(slots_.size())) {
        return std::unexpected(MarshalError::invalid_reference(id));
    }
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    // Measured once: the value is finished and does not change, and measuring costs no more than the copy.
    if (!slot.extent) {
        slot.extent = measure(slot);
    }
    if (depth + slot.extent->height - 1 > max_depth) {
        return std::unexpected(MarshalError::invalid("shared object nesting too deep"));
    }
    if (key_levels + slot.extent->key_levels > max_key_levels) {
        return std::unexpected(MarshalError::invalid("dict keys nested too deep"));
    }
    spent_ += slot.extent->charge;
    if (spent_ > budget_) {
        return std::unexpected(MarshalError::invalid("shared object expansion too large"));
    }
    if (!budget.charge(slot.extent->memory)) {
        return std::unexpected(DecodeBudget::exceeded());
    }
    std::construct_at(&out, copy_of(slot));
    return {};
}

SharedObjects::Extent SharedObjects::measure(const Slot& slot)
{
    Measure measured;
    measured.charge = node_charge;
    measured.height = 1;
    if (!slot.view) {
        measured.add_heap_of(slot.own);
        return {measured.charge, measured.memory, measured.height, measured.key_levels};
    }
    const View& view = *slot.view;
    switch (view.kind) {
    case MarshalValue::Kind::Tuple:
    case MarshalValue::Kind::List:
        measured.add_items({static_cast<const MarshalValue*>(view.at), view.count});
        break;
    case MarshalValue::Kind::Dict:
        measured.add_pairs({static_cast<const ValuePair*>(view.at), view.count}, true);
        break;
    case MarshalValue::Kind::Instance:
        measured.add_instance(*static_cast<const Instance*>(view.at));
        break;
    default:
        measured.add_reduce(*static_cast<const Reduce*>(view.at));
        break;
    }
    return {measured.charge, measured.memory, measured.height, measured.key_levels};
}

MarshalValue SharedObjects::copy_of(const Slot& slot)
{
    if (!slot.view) {
        return slot.own;
    }
    const View& view = *slot.view;
    switch (view.kind) {
    case MarshalValue::Kind::Tuple:
    case MarshalValue::Kind::List: {
        const auto* items = static_cast<const MarshalValue*>(view.at);
        std::vector<MarshalValue> copy(items, items + view.count);
        if (view.kind == MarshalValue::Kind::Tuple) {
            return MarshalValue{Tuple{std::move(copy)}};
        }
        return MarshalValue{List{std::move(copy)}};
    }
    case MarshalValue::Kind::Dict: {
        const auto* pairs = static_cast<const ValuePair*>(view.at);
        return MarshalValue{Dict{std::vector<ValuePair>(pairs, pairs + view.count)}};
    }
    case MarshalValue::Kind::Instance:
        return MarshalValue{*static_cast<const Instance*>(view.at)};
    default:
        return MarshalValue{*static_cast<const Reduce*>(view.at)};
    }
}

} // namespace keelcodec
