#pragma once

#include <corvel_core/settings/theme_preference.hpp>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace corvel::ui {

enum class ThemeMode { Light, Dark };

// The colour roles of one theme mode.
struct ThemeColors {
    QColor background;
    QColor foreground;
    QColor border;
    QColor muted;
    QColor muted_foreground;
    QColor primary;
    QColor primary_foreground;
    QColor popover;
    QColor popover_foreground;
    // Failures: error texts, the status line of a failed load, destructive buttons (with danger_foreground).
    QColor danger;
    QColor danger_foreground;
    // Conflicts and unsaved changes.
    QColor amber;
};

// The accents, the same in both themes: blue marks the copy source and what the formation editor has selected (a
// formation, a probe row, a probe); green marks the copy targets and the window the layout editor has selected.
struct Accents {
    QColor blue;
    QColor green;
};
inline const Accents ACCENTS{QColor::fromHslF(212.0f / 360.0f, 0.90f, 0.60f),
                             QColor::fromHslF(152.0f / 360.0f, 0.62f, 0.48f)};

// `colour` with its alpha multiplied by `factor` (hue, saturation and lightness unchanged).
QColor with_alpha(const QColor& colour, double factor);

// The colour as a style-sheet value, "rgba(r, g, b, a)".
QString css(const QColor& colour);

// The active theme of the process. apply() sets the application palette and style sheet and emits changed().
class Theme final : public QObject {
    Q_OBJECT

public:
    static Theme& instance();

    ThemeMode mode() const { return mode_; }
    const ThemeColors& colors() const;
    void apply(ThemeMode mode);

    // Where toggle_theme() keeps the chosen mode (settings.json); handed in by whoever owns the settings. Without
    // one the choice holds for this run only.
    void set_preference_writer(std::function<void(corvel_core::ThemePreference)> writer);
    void write_preference(corvel_core::ThemePreference preference) const;

signals:
    void changed();

private:
    Theme() = default;
    ThemeMode mode_ = ThemeMode::Light;
    std::function<void(corvel_core::ThemePreference)> preference_writer_;
};

// The colours of the active theme.
inline const ThemeColors& theme()
{
    return Theme::instance().colors();
}

// Gives `widget` the style sheet `sheet` builds from the active theme's colours, now and after every theme change.
void style_with_theme(QWidget& widget, std::function<QString(const ThemeColors&)> sheet);

// The mode a start applies: the configured one, else the system appearance read once.
ThemeMode start_mode(std::optional<corvel_core::ThemePreference> configured);

// The UI font's families in the order Qt tries them for each character: Segoe UI and Microsoft YaHei (Windows), then
// Noto Sans, DejaVu Sans and the CJK families found on Linux; Latin families before CJK ones.
QStringList font_families();

// The fixed-pitch font of figures, coordinates and counts at `pixel_size`: Consolas (Windows), then DejaVu Sans Mono,
// Noto Sans Mono and Liberation Mono found on Linux, then the system's fixed font; characters none of them has (CJK)
// come from the UI font's families.
QFont monospace_font(int pixel_size);

// Prepares the widget kit once: the style, the UI font (Latin and CJK, menus, tooltips and message boxes included),
// the window icon, and hover looks that follow the pointer while a popup is open.
void init_kit();

// The title bars' theme button: switches to the other mode and stores it through the preference writer.
void toggle_theme();

} // namespace corvel::ui
