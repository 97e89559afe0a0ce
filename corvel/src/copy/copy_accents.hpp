#pragma once

#include <QColor>

namespace corvel::main_window {

// The copy source's mark everywhere (rows, the copy panel, its drop zone): hsla(212°, 0.90, 0.60), both themes.
inline QColor source_accent()
{
    return QColor::fromHslF(212.0f / 360.0f, 0.90f, 0.60f, 1.0f);
}

// The copy targets' mark: hsla(152°, 0.62, 0.48), both themes.
inline QColor target_accent()
{
    return QColor::fromHslF(152.0f / 360.0f, 0.62f, 0.48f, 1.0f);
}

// A drop zone's background while a payload is over it: its accent at alpha 0.12.
inline constexpr double DROP_HIGHLIGHT_ALPHA = 0.12;

} // namespace corvel::main_window
