#pragma once

#include <corvel_core/settings/document.hpp>

namespace corvel_core::diff_detail {

// Whether two settings values are the same: the same kind of JSON value with equal content, numbers only within
// one representation (an integer never equals a floating-point number), objects as maps (member order ignored).
bool same_setting_value(const Json& a, const Json& b);

} // namespace corvel_core::diff_detail
