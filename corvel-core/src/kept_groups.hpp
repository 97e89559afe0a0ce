#pragma once

// The tree rules of the selective copy: how a target's own content of a copy group replaces the source's.

#include <corvel_core/copy_groups.hpp>
#include <corvel_core/document.hpp>

#include <span>

namespace corvel_core {

// Replaces, group by group in the given order, the content of each group in `result` (a copy of the source's
// root object) by the content `target` (the target's root object) holds for it, its absence included. ui-section
// groups: the owned ui entries are removed in place of order and the target's appended; top-level groups: per
// pattern, the first matching section is swap-removed and the target's first matching section appended (or
// replaced in place when that exact key is still there). Linear in the size of both trees per group.
void keep_target_groups(Json& result, const Json& target, std::span<const CopyGroup* const> groups);

} // namespace corvel_core
