#pragma once

#include "keelcodec/error.hpp"
#include "keelcodec/value.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <vector>

namespace keelcodec {

// The shared-object slots of one decoding pass. A REFERENCE hands out a deep copy of a slot, so a short stream
// could expand into an enormous or overly deep tree; every copy is charged against a budget that grows with
// the input, and a copy that would nest the tree deeper than max_depth is refused.
class SharedObjects {
public:
    // Map mode: one slot per map entry; the i-th stored value uses slot entries[i] - 1, REFERENCE k slot k - 1.
    static SharedObjects numbered_by_map(std::vector<std::int32_t> entries, std::size_t input_size);
    // Sequential mode: each stored value appends a slot; REFERENCE k names slot k.
    static SharedObjects sequential(std::size_t input_size);

    // Takes the slot for the next stored value. Map mode fails with "shared object table overflow".
    std::expected<std::size_t, MarshalError> take();
    // Stores a copy of the finished `value` in `slot`.
    std::expected<void, MarshalError> fill(std::size_t slot, const MarshalValue& value);
    // The slot named by REFERENCE `id`, charged as a copy to be placed at nesting `depth` (the root is at 1).
    std::expected<const MarshalValue*, MarshalError> reference(std::int32_t id, std::uint32_t depth);

private:
    struct Slot {
        MarshalValue value;
        std::uint64_t cost = 0;   // estimated memory of a copy, in bytes
        std::uint32_t height = 1; // levels the value spans, itself included
    };

    SharedObjects(std::vector<Slot> slots, std::vector<std::int32_t> entries, bool sequential, std::size_t input_size);
    std::expected<void, MarshalError> charge(std::uint64_t cost);

    std::vector<Slot> slots_;
    std::vector<std::int32_t> entries_;
    std::size_t next_entry_ = 0;
    bool sequential_ = false;
    std::uint64_t spent_ = 0;
    std::uint64_t budget_ = 0;
};

} // namespace keelcodec
