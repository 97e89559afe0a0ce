#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace corvel_core::share_detail {

// Whether `id` is among the ids the player chose.
inline bool is_chosen(std::span<const std::string> ids, std::string_view id)
{
    return std::ranges::find(ids, id) != ids.end();
}

} // namespace corvel_core::share_detail
