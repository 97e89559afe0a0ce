/*
 * Builds the selection accent in HSL, where only the opacity varies.
 */
#include "layout_editor/editor_colors.hpp"

namespace corvel::layout_editor {

QColor accent(double alpha)
{
    return QColor::fromHslF(152.0f / 360.0f, 0.62f, 0.48f, static_cast<float>(alpha));
}

} // namespace corvel::layout_editor
