#pragma once

#include "keelcodec/json.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace keelcodec {

// Finds the members of one object under construction by name, in constant time: Json's own lookup searches the
// members linearly, which makes filling a large object quadratic. It holds positions, not names, so the object's
// members may move to a larger buffer while it is in use; members must only be appended. Open addressing over a
// flat table keeps it cache-friendly.
class MemberIndex {
public:
    // Room for `expected` members before the table grows.
    explicit MemberIndex(std::size_t expected = 0);

    // The position in `members` of the member called `name`, if there is one; otherwise records `name` at
    // `position`, where the caller then appends it (every member before it already indexed).
    std::optional<std::size_t> find_or_add(const Json::object_t& members, std::string_view name, std::size_t position);

private:
    // Eight bytes a slot keep the table small; an object of 2^32 members would need hundreds of gigabytes, so
    // positions fit 32 bits.
    struct Slot {
        std::uint32_t tag = 0; // high bits of the name's hash, never 0; 0 marks an empty slot
        std::uint32_t position = 0;
    };

    void insert(std::size_t hash, std::size_t position);
    // Doubles the table, placing the first `count` members of `members` again.
    void grow(const Json::object_t& members, std::size_t count);

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

} // namespace keelcodec
