#pragma once

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/share/diff.hpp>

namespace corvel_core::diff_detail {

// The value of a (timestamp, value) entry, "tuple": ["long:…", value]; any other value as it stands.
const Json& unwrap_setting(const Json& value);

// What the pack's group object holds, summarised for the dialogs. Never fails: malformed content gives empty lists.
// `importable_only` lists only the formations an import brings, leaving out those beyond the coordinate bound.
ShareGroupContent share_group_content(const CopyGroup& row, const Json& group, bool importable_only);

} // namespace corvel_core::diff_detail
