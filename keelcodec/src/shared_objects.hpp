#pragma once

#include "decode_budget.hpp"
#include "keelcodec/error.hpp"
#include "keelcodec/value.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

namespace keelcodec {

// The shared-object slots of one decoding pass. A stored container is not copied when its slot is filled: the slot
// looks at the finished value where it stands in the tree (its element buffer or its box, which stay in place when
// the node itself moves), so storing costs nothing and a stream that stores values it never references decodes as
// cheaply as one that stores none. A REFERENCE hands out a deep copy, so a short stream could still expand into an
// enormous or overly deep tree: every copy is charged against a budget of its own that grows with the input, and
// against the pass's DecodeBudget; a copy that would nest the tree deeper than max_depth is refused.
class SharedObjects {
public:
    // Map mode: one slot per map entry; the i-th stored value uses slot entries[i] - 1, REFERENCE k slot k - 1.
    static SharedObjects numbered_by_map(std::vector<std::int32_t> entries, std::size_t input_size);
    // Sequential mode: each stored value appends a slot; REFERENCE k names slot k.
    static SharedObjects sequential(std::size_t input_size);

    // Takes the slot for the next stored value. Map mode fails with "shared object table overflow".
    std::expected<std::size_t, MarshalError> take();
    // Lets `slot` stand for the finished `value`, which must stay where it is, unchanged, for the rest of the pass
    // (a text or number is copied). Scalars' copies are charged to `budget`.
    std::expected<void, MarshalError> fill(std::size_t slot, const MarshalValue& value, DecodeBudget& budget);
    // Before the elements of a finished tuple are moved elsewhere (a reduce record takes its payload's apart): a
    // slot that stands for it gets a copy of its own, charged as a reference.
    std::expected<void, MarshalError> keep_before_taken_apart(const Tuple& tuple, DecodeBudget& budget);
    // Builds at `out` (a fresh node) a copy of the slot named by REFERENCE `id`, to be placed at nesting `depth` (the
    // root is at 1) inside `key_levels` dict keys.
    std::expected<void, MarshalError> copy_reference(std::int32_t id, std::uint32_t depth, std::uint32_t key_levels,
                                                     MarshalValue& out, DecodeBudget& budget);

private:
    // Estimated cost and height of a copy, measured once, when the slot is first referenced.
    struct Extent {
        std::uint64_t charge = 0;     // against the reference budget
        std::uint64_t memory = 0;     // heap the copy allocates, against the DecodeBudget
        std::uint32_t height = 1;     // levels the value spans, itself included, in stream levels
        std::uint32_t key_levels = 0; // dict keys nested inside each other within the value, at most
    };
    // A finished value as it stands in the tree: a tuple's or list's element buffer, a dict's pair buffer, or the
    // boxed record of an instance or reduce. These stay in place when the node holding them moves.
    struct View {
        MarshalValue::Kind kind = MarshalValue::Kind::None;
        const void* at = nullptr;
        std::size_t count = 0;
    };
    struct Slot {
        // A scalar, None (not filled yet), or a copy made before its container was taken apart.
        MarshalValue own;
        std::optional<View> view;
        std::optional<Extent> extent;
    };

    SharedObjects(std::vector<Slot> slots, std::vector<std::int32_t> entries, bool sequential, std::size_t input_size);
    static Extent measure(const Slot& slot);
    static MarshalValue copy_of(const Slot& slot);

    std::vector<Slot> slots_;
    std::vector<std::int32_t> entries_;
    std::size_t next_entry_ = 0;
    std::optional<std::size_t> last_filled_;
    bool sequential_ = false;
    std::uint64_t spent_ = 0;
    std::uint64_t budget_ = 0;
};

} // namespace keelcodec
