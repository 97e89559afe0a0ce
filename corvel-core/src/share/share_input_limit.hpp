#pragma once

#include <string_view>

namespace corvel_core::share_detail {

// Whether pasted or read `text` is longer than anything a pack within SHARE_JSON_LIMIT takes in its form: share text
// (the prefix once outer white space is trimmed) SHARE_TEXT_LIMIT once trimmed, pack JSON SHARE_JSON_LIMIT as it is.
bool exceeds_share_input_limit(std::string_view text);

} // namespace corvel_core::share_detail
