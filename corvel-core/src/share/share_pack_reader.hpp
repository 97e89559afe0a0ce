#pragma once

#include <corvel_core/share/share.hpp>

namespace corvel_core::share_detail {

// The pack a parsed JSON value describes, every group kept as it stands (moved out of the value). Error: "Share file is
// damaged: {}" with the reason, "missing field `{}`" for a required member that is absent.
Result<SharePack> read_share_pack(Json value);

} // namespace corvel_core::share_detail
