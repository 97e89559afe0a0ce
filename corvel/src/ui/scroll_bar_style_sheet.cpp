#include "ui/scroll_bar_style_sheet.hpp"

namespace corvel::ui {

QString scroll_bar_style_sheet(const ThemeColors& c)
{
    // The style's own extent is kept, so no layout changes width; the handle sits inside it with a margin.
    return QStringLiteral("QScrollBar { background: transparent; border: none; }\n"
                          "QScrollBar::handle { background: %1; border-radius: 4px; }\n"
                          "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }\n"
                          "QScrollBar::handle:vertical { min-height: 24px; margin: 2px 3px; }\n"
                          "QScrollBar::handle:horizontal { min-width: 24px; margin: 3px 2px; }\n"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none;"
                          " background: none; }\n"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
        .arg(css(with_alpha(c.muted_foreground, 0.8)), css(c.muted_foreground));
}

} // namespace corvel::ui
