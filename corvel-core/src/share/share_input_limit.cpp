/*
 * Chooses the length limit by whether the trimmed text opens with the share prefix; outer white
 * space counts only against pack JSON.
 */
#include "share/share_input_limit.hpp"

#include <corvel_core/share/share.hpp>

#include "support/utf8.hpp"

namespace corvel_core::share_detail {

bool exceeds_share_input_limit(std::string_view text)
{
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.starts_with(SHARE_TEXT_PREFIX))
        return trimmed.size() > SHARE_TEXT_LIMIT;
    return text.size() > SHARE_JSON_LIMIT;
}

} // namespace corvel_core::share_detail
