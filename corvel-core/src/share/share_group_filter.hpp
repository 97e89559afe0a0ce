#pragma once

#include <corvel_core/share/share.hpp>

namespace corvel_core::share_detail {

// The pack with only the groups this version imports: known, shareable, meant for the pack's kind, not empty;
// "probes" rebuilt from its valid formations; every other group's keys checked against the group and its
// content rebuilt once as a settings value. Errors: "Share file is damaged: \"{}\" doesn't belong to {}",
// "Share file is damaged: {}" (the codec's text), "This share contains nothing this version of Corvel can import".
Result<SharePack> keep_importable_groups(SharePack pack);

} // namespace corvel_core::share_detail
