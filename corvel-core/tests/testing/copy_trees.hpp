#pragma once

#include <corvel_core/settings/model.hpp>

#include <keelcodec/value.hpp>

#include <random>
#include <string>

namespace corvel_core::testing {

// A random settings tree of one kind for the selective copy: top-level sections of that kind's groups (some under
// utf8: keys, some twice), other sections, and a ui section (now and then a tuple, absent, or a second one) whose
// entries start with every ui group's patterns, beside entries no group owns, non-UTF-8 and "b64:" keys, repeated
// keys, and values with the codec's edge cases (NaN payloads, reduce records with a None state, container keys).
keelcodec::MarshalValue copy_tree(std::mt19937_64& rng, corvel_core::SettingsKind kind);

enum class StreamHeader { Map, Sequential };

// The stream of a root dict as another writer may lay it out: the '~' header with a shared-object map, or the '}'
// header in sequential mode, with or without a check block. Every section value or ui entry value that equals an
// earlier one is written as a reference to it (the earlier one stored), so decoding gives back the same tree.
std::string stream_with_shared_values(const keelcodec::MarshalValue& root, StreamHeader header, bool checksum);

} // namespace corvel_core::testing
