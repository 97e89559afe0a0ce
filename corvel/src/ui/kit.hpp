#pragma once

namespace corvel::ui {

// Prepares the widget kit once: the style, the UI font (Latin and CJK) and the window icon.
void init_kit();

} // namespace corvel::ui
