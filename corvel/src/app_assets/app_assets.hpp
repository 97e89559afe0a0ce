#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace corvel::app_assets {

// Every asset path, own and kit, that begins with `prefix` (byte-wise), sorted byte-wise, each listed once.
std::vector<std::string_view> list(std::string_view prefix);

// The SVG text of an asset path: an own icon when the path is exactly one of them, else the kit's; absent when
// neither knows it. The text is static, never copied.
std::optional<std::string_view> load(std::string_view path);

} // namespace corvel::app_assets
