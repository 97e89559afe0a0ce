#pragma once

#include <QColor>

namespace corvel::formation_editor {

// The blue that marks the selected formation row, probe row and probe, the same in both themes.
inline QColor accent_blue(double alpha = 1.0)
{
    return QColor::fromHslF(212.0f / 360.0f, 0.9f, 0.6f, static_cast<float>(alpha));
}

} // namespace corvel::formation_editor
