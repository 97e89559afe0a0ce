#pragma once

#include <corvel_core/sections/formations.hpp>

#include <cstdint>
#include <vector>

namespace corvel_core::share_detail {

// A file's formations with a pack's formations added next to them.
struct FormationMerge {
    std::vector<StoredFormation> formations; // the file's, then each added one
    std::uint64_t added = 0;                 // incoming formations appended
    std::uint64_t duplicates = 0;            // incoming formations dropped as identical to one already in the list
    std::uint64_t beyond_bound = 0;          // incoming formations left out for a probe beyond the coordinate bound
};

// Adds each incoming formation, in order, unless a probe of it lies beyond the coordinate bound
// (within_coordinate_bound) or the list (the file's formations and those added so far) already holds an identical
// one: same name byte for byte and, probe by probe, equal x, y, z and range (a NaN never equal).
// Added formations take the ids after the greatest id of `current` (from 0 when it is empty), in order.
FormationMerge merge_formations(std::vector<StoredFormation> current, const std::vector<StoredFormation>& incoming);

} // namespace corvel_core::share_detail
