/*
 * Finds an object's members by name through an open-addressing hash table that stores positions,
 * not names, so each call needs the object's current members. A miss records the given position,
 * and the caller must then append the member there. Positions must be added in order from 0, since
 * growing rebuilds the table from that range.
 */
#include "keelcodec/member_index.hpp"

#include <bit>
#include <functional>

namespace keelcodec {
namespace {

std::size_t hash_of(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

// The low bit is forced on because a zero tag marks an empty slot.
std::uint32_t tag_of(std::size_t hash)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32) | 1;
}

} // namespace

MemberIndex::MemberIndex(std::size_t expected) : slots_(std::bit_ceil(2 * expected + 2)), mask_(slots_.size() - 1) {}

std::optional<std::size_t> MemberIndex::find_or_add(const Json::object_t& members, std::string_view name,
                                                    std::size_t position)
{
    const std::size_t hash = hash_of(name);
    const std::uint32_t tag = tag_of(hash);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
        const Slot& slot = slots_[i];
        if (slot.tag == 0) {
            break;
        }
        // Comparing tags first avoids most name comparisons, but only the name itself decides.
        if (slot.tag == tag && (members.begin() + slot.position)->first == name) {
            return slot.position;
        }
    }
    // At most half full, so every probe meets an empty slot soon.
    if (2 * (count_ + 1) > slots_.size()) {
        // With 128 slots, the 65th name doubles the table first. Its member is not in the object
        // yet, so only the count_ earlier ones are rehashed.
        grow(members, count_);
    }
    insert(hash, position);
    return std::nullopt;
}

// Expects a name that is not in the table yet and at least one empty slot, without which the probe
// would not end.
void MemberIndex::insert(std::size_t hash, std::size_t position)
{
    std::size_t i = hash & mask_;
    while (slots_[i].tag != 0) {
        i = (i + 1) & mask_;
    }
    slots_[i] = Slot{tag_of(hash), static_cast<std::uint32_t>(position)};
    ++count_;
}

void MemberIndex::grow(const Json::object_t& members, std::size_t count)
{
    slots_.assign(2 * slots_.size(), Slot{});
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (std::size_t position = 0; position < count; ++position) {
        insert(hash_of((members.begin() + static_cast<std::ptrdiff_t>(position))->first), position);
    }
}

} // namespace keelcodec
