#include "layout_editor/editor_colors.hpp"

#include "ui/theme.hpp"

namespace corvel::layout_editor {

QColor accent(double alpha) { return QColor::fromHslF(152.0f / 360.0f, 0.62f, 0.48f, static_cast<float>(alpha)); }

QColor warning_tone(double alpha)
{
    if (ui::Theme::instance().mode() == ui::ThemeMode::Dark)
        return QColor::fromHslF(43.0f / 360.0f, 0.96f, 0.56f, static_cast<float>(alpha));
    return QColor::fromHslF(32.0f / 360.0f, 0.95f, 0.44f, static_cast<float>(alpha));
}

} // namespace corvel::layout_editor
