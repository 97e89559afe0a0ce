#include "ui/style_sheet.hpp"

#include "ui/metrics.hpp"

namespace corvel::ui {

QString style_sheet(const ThemeColors& c)
{
    const auto small = QString::number(SMALL_TEXT_PX);
    QString sheet;
    sheet += QStringLiteral("QWidget[role=\"window\"] { background: %1; color: %2; }\n")
                 .arg(css(c.background), css(c.foreground));
    sheet += QStringLiteral("QWidget[role=\"title-bar\"] { background: %1; border-bottom: 1px solid %2; }\n")
                 .arg(css(c.background), css(c.border));
    sheet += QStringLiteral("QLabel[role=\"window-title\"] { font-size: %1px; font-weight: 600; color: %2; }\n")
                 .arg(small, css(c.foreground));
    sheet += QStringLiteral("QLabel[role=\"app-title\"] { font-size: %1px; font-weight: 600; color: %2; }\n")
                 .arg(small, css(c.muted_foreground));
    sheet += QStringLiteral("QLabel[role=\"state-title\"] { font-weight: 600; }\n"
                            "QLabel[role=\"state-hint\"] { font-size: %1px; color: %2; }\n")
                 .arg(QString::number(rem(0.875)), css(c.muted_foreground));
    sheet += QStringLiteral("QToolButton[role=\"ghost\"] { background: transparent; border: none; border-radius: 4px;"
                            " padding: 4px; color: %1; }\n"
                            "QToolButton[role=\"ghost\"]:hover { background: %2; }\n"
                            "QToolButton#window-close:hover { background: rgba(232, 17, 35, 230); }\n")
                 .arg(css(c.foreground), css(with_alpha(c.muted, 1.0)));
    sheet += QStringLiteral("QWidget[role=\"section-header\"] { font-size: %1px; font-weight: 500; color: %2; }\n"
                            "QLabel[role=\"hint\"] { color: %3; }\n"
                            "QWidget[role=\"divider\"] { background: %4; }\n")
                 .arg(small, css(c.muted_foreground), css(with_alpha(c.muted_foreground, 0.6)),
                      css(with_alpha(c.border, 0.6)));
    sheet += QStringLiteral("QWidget[role=\"header-bar\"] { background: %1; border-bottom: 1px solid %2;"
                            " font-size: %3px; font-weight: 500; color: %4; }\n")
                 .arg(css(with_alpha(c.muted, 0.35)), css(c.border), small, css(c.muted_foreground));
    sheet += QStringLiteral("QLabel[role=\"count-badge\"] { color: %1; }\n")
                 .arg(css(with_alpha(c.muted_foreground, 0.7)));
    sheet += QStringLiteral("QWidget[role=\"list-row\"] { border-bottom: 1px solid %1; }\n"
                            "QWidget[role=\"list-row\"]:hover { background: %2; }\n")
                 .arg(css(with_alpha(c.border, 0.6)), css(with_alpha(c.muted, 0.6)));
    sheet += QStringLiteral("QWidget[role=\"check-off\"] { border: 1px solid %1; border-radius: 8px; }\n"
                            "QWidget[role=\"check-on\"] { background: hsla(152, 62%, 48%, 1.0); border-radius: 8px; }\n")
                 .arg(css(c.border));
    sheet += QStringLiteral("QWidget[role=\"chip-strip\"] { background: %1; border-radius: 6px; }\n"
                            "QPushButton[role=\"chip\"] { background: transparent; border: none; border-radius: 4px;"
                            " padding: 0 %2px; font-size: %3px; font-weight: 500; color: %4; }\n"
                            "QPushButton[role=\"chip\"]:hover { color: %5; }\n"
                            "QPushButton[role=\"chip\"][selected=\"true\"] { background: %6; color: %7; }\n")
                 .arg(css(with_alpha(c.muted, 0.7)), QString::number(rem(0.5)), small, css(c.muted_foreground),
                      css(c.foreground), css(c.primary), css(c.primary_foreground));
    sheet += QStringLiteral("QFrame[role=\"toast\"] { background: %1; color: %2; border: 1px solid %3;"
                            " border-radius: 8px; }\n"
                            "QLabel[role=\"toast-title\"] { font-weight: 600; }\n"
                            "QLabel[role=\"toast-message\"] { color: %4; }\n")
                 .arg(css(c.popover), css(c.popover_foreground), css(c.border), css(c.muted_foreground));
    sheet += QStringLiteral("QDialog[role=\"dialog\"] { background: %1; color: %2; border: 1px solid %3; }\n"
                            "QLabel[role=\"dialog-title\"] { font-size: %4px; font-weight: 600; }\n"
                            "QLabel[role=\"dialog-text\"] { font-size: %5px; color: %6; }\n")
                 .arg(css(c.popover), css(c.popover_foreground), css(c.border), QString::number(rem(1)),
                      QString::number(rem(0.875)), css(c.muted_foreground));
    sheet += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; }\n")
                 .arg(css(c.popover), css(c.popover_foreground), css(c.border));
    return sheet;
}

} // namespace corvel::ui
