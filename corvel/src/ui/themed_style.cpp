/*
 * Ties a widget's style sheet to the theme signal, with the widget as context so the captured
 * reference is not used after its destruction.
 */
#include "ui/themed_style.hpp"

#include <QWidget>

namespace corvel::ui {

void style_with_theme(QWidget& widget, std::function<QString(const ThemeColors&)> sheet)
{
    const auto apply = [&widget, sheet = std::move(sheet)] { widget.setStyleSheet(sheet(theme())); };
    apply();
    QObject::connect(&Theme::instance(), &Theme::changed, &widget, apply);
}

} // namespace corvel::ui
