#pragma once

#include <QStringList>

namespace corvel::ui {

// The UI font's families in the order Qt tries them for each character: Segoe UI and Microsoft YaHei (Windows), then
// Noto Sans, DejaVu Sans and the CJK families found on Linux; Latin families before CJK ones.
QStringList font_families();

// Prepares the widget kit once: the style, the UI font (Latin and CJK) and the window icon.
void init_kit();

} // namespace corvel::ui
