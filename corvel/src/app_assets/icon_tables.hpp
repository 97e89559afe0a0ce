#pragma once

#include <span>
#include <string_view>

namespace corvel::app_assets {

// One built-in icon: its asset path ("icons/<name>.svg") and SVG text.
struct IconAsset {
    std::string_view path;
    std::string_view svg;
};

// The program's own 63 icons, in their fixed order.
extern const std::span<const IconAsset> OWN_ICONS;
// The widget kit's icons (checks, chevrons, arrows and the like) that the views name besides the own ones.
extern const std::span<const IconAsset> KIT_ICONS;

} // namespace corvel::app_assets
