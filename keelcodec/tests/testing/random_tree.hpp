#pragma once

#include "keelcodec/value.hpp"

#include <random>

namespace keelcodec::testing {

// A random value tree of at most `depth` levels using every kind, with the values at the edges of each tag
// (integer widths, size-field forms, NaN bits, non-UTF-8 bytes, astral characters) drawn often. The keys of
// each dict have distinct key texts, so the tree survives the JSON form unchanged.
MarshalValue random_tree(std::mt19937_64& rng, int depth);

} // namespace keelcodec::testing
