#pragma once

class QWidget;

namespace corvel::ui {

class IconButton;

// The title bars' "toggle-theme" button: the moon in the light theme, the sun in the dark one; a click switches
// the theme and stores the choice (toggle_theme).
IconButton* theme_toggle_button(QWidget* parent);

} // namespace corvel::ui
