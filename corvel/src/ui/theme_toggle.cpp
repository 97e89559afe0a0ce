/*
 * Builds a button whose icon follows the theme: clicks go to toggle_theme, and the icon is redrawn
 * from Theme::changed.
 */
#include "ui/theme_toggle.hpp"

#include "ui/icon_button.hpp"
#include "ui/theme.hpp"

namespace corvel::ui {

IconButton* theme_toggle_button(QWidget* parent)
{
    auto* button = new IconButton("toggle-theme", "icons/moon.svg", "titleBar.toggleTheme", parent);
    const auto sync = [button] {
        button->set_icon_path(Theme::instance().mode() == ThemeMode::Dark ? "icons/sun.svg" : "icons/moon.svg");
    };
    sync();
    // With the button as context the connection ends with it, so sync never runs on a deleted
    // button.
    QObject::connect(&Theme::instance(), &Theme::changed, button, sync);
    QObject::connect(button, &QToolButton::clicked, button, [] { toggle_theme(); });
    return button;
}

} // namespace corvel::ui
