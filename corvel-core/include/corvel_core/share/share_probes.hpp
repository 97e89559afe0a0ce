#pragma once

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/support/result.hpp>

#include <vector>

namespace corvel_core {

// The "probes" group of a pack holding the formations as given: the one member
// "bytes:probescanning.customFormations" with the value write_formations stores there in a tree without a ui section.
// Error: that of write_formations. Callers pass the formations through retain_valid_formations first.
Result<Json> formations_to_share_group(const std::vector<StoredFormation>& formations);

// The formations a pack's "probes" group holds, sorted by id, as read_formations reads them from a ui section.
// Never fails; no input or output.
std::vector<StoredFormation> formations_from_share_group(const Json& group);

} // namespace corvel_core
