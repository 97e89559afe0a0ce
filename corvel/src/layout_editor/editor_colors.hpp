#pragma once

#include <QColor>

namespace corvel::layout_editor {

// The accent marking the selected window in the list and on the canvas, the same in both themes.
QColor accent(double alpha = 1.0);

} // namespace corvel::layout_editor
