#include "ui/theme.hpp"

#include "os/platform.hpp"
#include "ui/hover_looks.hpp"
#include "ui/icons.hpp"
#include "ui/style_sheet.hpp"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace corvel::ui {
namespace {

QColor hsl(double hue, double saturation, double lightness)
{
    return QColor::fromHslF(static_cast<float>(hue / 360.0), static_cast<float>(saturation),
                            static_cast<float>(lightness));
}

const ThemeColors light_colors{
    .background = hsl(0, 0, 1.0),
    .foreground = hsl(240, 0.10, 0.039),
    .border = hsl(240, 0.059, 0.90),
    .muted = hsl(240, 0.048, 0.959),
    .muted_foreground = hsl(240, 0.038, 0.461),
    .primary = hsl(240, 0.059, 0.10),
    .primary_foreground = hsl(0, 0, 0.98),
    .popover = hsl(0, 0, 1.0),
    .popover_foreground = hsl(240, 0.10, 0.039),
    .danger = hsl(0, 0.72, 0.51),
    .danger_foreground = hsl(0, 0, 0.98),
    .amber = hsl(32, 0.95, 0.44),
};

const ThemeColors dark_colors{
    .background = hsl(240, 0.10, 0.039),
    .foreground = hsl(0, 0, 0.98),
    .border = hsl(240, 0.037, 0.159),
    .muted = hsl(240, 0.037, 0.159),
    .muted_foreground = hsl(240, 0.05, 0.649),
    .primary = hsl(0, 0, 0.98),
    .primary_foreground = hsl(240, 0.059, 0.10),
    .popover = hsl(240, 0.10, 0.07),
    .popover_foreground = hsl(0, 0, 0.98),
    .danger = hsl(0, 0.84, 0.60),
    .danger_foreground = hsl(0, 0, 0.98),
    .amber = hsl(43, 0.96, 0.56),
};

// Qt gives menus, menu bars, tooltips, message boxes, item views and status bars the platform's fonts by class name
// again each time the application's style changes, and a new style sheet is a new style: on Windows the system's own
// (Segoe UI 9 pt, under Wine a serif). Setting the application's font drops them, so that every widget takes it.
void drop_platform_class_fonts()
{
    QApplication::setFont(QApplication::font());
}

QPalette palette_of(const ThemeColors& c)
{
    QPalette palette;
    palette.setColor(QPalette::Window, c.background);
    palette.setColor(QPalette::WindowText, c.foreground);
    palette.setColor(QPalette::Base, c.background);
    palette.setColor(QPalette::AlternateBase, c.muted);
    palette.setColor(QPalette::Text, c.foreground);
    palette.setColor(QPalette::Button, c.muted);
    palette.setColor(QPalette::ButtonText, c.foreground);
    palette.setColor(QPalette::Highlight, c.primary);
    palette.setColor(QPalette::HighlightedText, c.primary_foreground);
    palette.setColor(QPalette::ToolTipBase, c.popover);
    palette.setColor(QPalette::ToolTipText, c.popover_foreground);
    palette.setColor(QPalette::PlaceholderText, c.muted_foreground);
    palette.setColor(QPalette::Mid, c.border);
    return palette;
}

} // namespace

QColor with_alpha(const QColor& colour, double factor)
{
    QColor result = colour;
    result.setAlphaF(static_cast<float>(colour.alphaF() * factor));
    return result;
}

QString css(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

Theme& Theme::instance()
{
    static Theme theme;
    return theme;
}

const ThemeColors& Theme::colors() const
{
    return mode_ == ThemeMode::Dark ? dark_colors : light_colors;
}

void Theme::apply(ThemeMode mode)
{
    mode_ = mode;
    QApplication::setPalette(palette_of(colors()));
    // Replacing a style sheet re-polishes each widget once for itself and again for every ancestor, half a second for
    // the main window; taking it away and setting the new one polishes each widget once, twenty times faster.
    if (!qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(QString());
    qApp->setStyleSheet(style_sheet(colors()));
    drop_platform_class_fonts();
    emit changed();
}

void Theme::set_preference_writer(std::function<void(corvel_core::ThemePreference)> writer)
{
    preference_writer_ = std::move(writer);
}

void Theme::write_preference(corvel_core::ThemePreference preference) const
{
    if (preference_writer_)
        preference_writer_(preference);
}

void style_with_theme(QWidget& widget, std::function<QString(const ThemeColors&)> sheet)
{
    const auto apply = [&widget, sheet = std::move(sheet)] { widget.setStyleSheet(sheet(theme())); };
    apply();
    QObject::connect(&Theme::instance(), &Theme::changed, &widget, apply);
}

ThemeMode start_mode(std::optional<corvel_core::ThemePreference> configured)
{
    if (configured)
        return *configured == corvel_core::ThemePreference::Dark ? ThemeMode::Dark : ThemeMode::Light;
    return os::system_appearance() == os::Appearance::Dark ? ThemeMode::Dark : ThemeMode::Light;
}

void toggle_theme()
{
    const bool dark = Theme::instance().mode() == ThemeMode::Dark;
    Theme::instance().apply(dark ? ThemeMode::Light : ThemeMode::Dark);
    // The outcome is not shown: the new mode holds for this run whether or not settings.json took it.
    Theme::instance().write_preference(dark ? corvel_core::ThemePreference::Light : corvel_core::ThemePreference::Dark);
    for (auto* window : QApplication::topLevelWidgets())
        window->update();
}

QStringList font_families()
{
    return {
        QStringLiteral("Segoe UI"),           QStringLiteral("Microsoft YaHei UI"),  QStringLiteral("Microsoft YaHei"),
        QStringLiteral("Noto Sans"),          QStringLiteral("DejaVu Sans"),         QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("PingFang SC")};
}

QFont monospace_font(int pixel_size)
{
    // Named first: the system's fixed font is Courier New on Windows, which a prefix or a trimmed system may lack,
    // and Qt then falls back to a proportional serif.
    QStringList families = {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                            QStringLiteral("Noto Sans Mono"), QStringLiteral("Liberation Mono"),
                            QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
    families += font_families();
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixel_size);
    return font;
}

void init_kit()
{
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Qt draws each character with the first family that has it. Windows' own fonts come first, then the free ones of
    // Linux; within each, Latin before CJK, so Latin text and its punctuation (’ “ ”) never take the CJK font's
    // full-width forms, and Chinese text finds a CJK font wherever it runs.
    QFont font;
    font.setFamilies(font_families());
    font.setPixelSize(14);
    // Also drops the platform's fonts by class name, as drop_platform_class_fonts() does after every later style.
    QApplication::setFont(font);
    QApplication::setWindowIcon(icon("icons/corvel.svg", QColor(0x3b, 0x82, 0xf6), 64));
    keep_hover_looks_current();
}

} // namespace corvel::ui
