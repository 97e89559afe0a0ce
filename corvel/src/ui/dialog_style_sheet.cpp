/*
 * Builds a style sheet for dialogs as one string, group by group, from a theme's colours and sizes
 * given in rem. Rules pick widgets by their role property and, for states, by further properties
 * such as active, selected or on; changing one of these on a polished widget may show only once
 * its style is polished again. Colours and sizes are written in as text, so a new theme needs a
 * new sheet. Between equally specific rules the later one wins, so their order matters.
 */
#include "ui/dialog_style_sheet.hpp"

#include "ui/metrics.hpp"

namespace corvel::ui {
namespace {

// What is chosen or new.
const QColor chosen_green = QColor::fromHslF(152.0 / 360.0, 0.62, 0.48);

// The number alone, without a unit: the templates write px after the placeholder themselves.
QString px(double rem_value)
{
    return QString::number(rem(rem_value));
}

} // namespace

QString dialog_style_sheet(const ThemeColors& c)
{
    const auto small = px(0.75);
    const auto body = px(0.875);
    QString sheet;
    // One call to arg fills in all the values at once, and a number used twice gets the same
    // value. Values go to the numbers present in rising order, so if %2 left the text while its
    // value stayed, %3 would get the muted colour meant for %2.
    sheet += QStringLiteral("QLabel[role=\"muted-small\"] { font-size: %1px; color: %2; }\n"
                            "QLabel[role=\"danger-small\"] { font-size: %1px; color: %3; }\n")
                 .arg(small, css(c.muted_foreground), css(c.danger));
    // Hover and active are equally specific: a role plus either a state or a second attribute.
    // Active stands last so that a chosen card under the mouse keeps its green background.
    sheet += QStringLiteral("QFrame[role=\"choice-card\"] { border: 1px solid %1; border-radius: %2px; }\n"
                            "QFrame[role=\"choice-card\"]:hover { background: %3; }\n"
                            "QFrame[role=\"choice-card\"][active=\"true\"] { background: %4; border-color: %5; }\n")
                 .arg(css(with_alpha(c.border, 0.5)), px(0.5), css(with_alpha(c.muted, 0.5)),
                      css(with_alpha(chosen_green, 0.07)), css(with_alpha(chosen_green, 0.22)));
    sheet += QStringLiteral("QLabel[role=\"card-label\"] { font-size: %1px; font-weight: 500; }\n"
                            "QFrame[role=\"token-panel\"] { background: %2; border-radius: %3px; }\n"
                            "QLabel[role=\"token\"] { font-size: %4px; font-weight: 500; }\n"
                            "QLabel[role=\"token-description\"] { font-size: %4px; color: %5; }\n")
                 .arg(body, css(with_alpha(c.muted, 0.35)), px(0.5), small, css(c.muted_foreground));
    // An off tile is one step fainter than an on tile in both lines, so %3 serves the off name as
    // well as the on detail, and the off detail takes the same muted colour at 0.6.
    sheet += QStringLiteral("QLabel[role=\"tile-name-on\"] { font-size: %1px; color: %2; }\n"
                            "QLabel[role=\"tile-name-off\"] { font-size: %1px; color: %3; }\n"
                            "QLabel[role=\"tile-detail-on\"] { font-size: %4px; color: %3; }\n"
                            "QLabel[role=\"tile-detail-off\"] { font-size: %4px; color: %5; }\n"
                            "QLabel[role=\"drone-icon\"] { background: %6; border-radius: 4px; }\n")
                 .arg(body, css(c.foreground), css(c.muted_foreground), small, css(with_alpha(c.muted_foreground, 0.6)),
                      css(c.muted));
    // The numbers, not their place in the text, tie values to rules: %7 appears before the last %6
    // yet gets the last value. The badges' text stays at 10 px while their side padding follows
    // rem.
    sheet += QStringLiteral("QFrame[role=\"drone-preview-row\"] { border-bottom: 1px solid %1; }\n"
                            "QLabel[role=\"preview-name\"] { font-size: %2px; }\n"
                            "QLabel[role=\"removed-name\"] { font-size: %2px; color: %3; }\n"
                            "QLabel[role=\"badge-new\"] { font-size: 10px; font-weight: 500; color: %4; background: %5;"
                            " border-radius: 4px; padding: 0 %6px; }\n"
                            "QLabel[role=\"badge-updated\"] { font-size: 10px; font-weight: 500; color: %3;"
                            " background: %7; border-radius: 4px; padding: 0 %6px; }\n")
                 .arg(css(with_alpha(c.border, 0.4)), body, css(c.muted_foreground), css(chosen_green),
                      css(with_alpha(chosen_green, 0.12)), px(0.375), css(with_alpha(c.muted, 0.7)));
    sheet += QStringLiteral("QPushButton[role=\"link\"] { background: transparent; border: none; padding: 0;"
                            " font-size: %1px; font-weight: 500; color: %2; }\n"
                            "QPushButton[role=\"link\"]:hover { color: %3; }\n"
                            "QPushButton[role=\"button\"][selected=\"true\"] { background: %4; }\n")
                 .arg(small, css(c.muted_foreground), css(c.foreground), css(c.muted));
    // Chip and label are separate widgets and each rule reads the widget's own selected property,
    // so both must be set for the fill and the stronger text to go together. Selected follows
    // hover so that a selected chip keeps its fill under the mouse.
    sheet +=
        QStringLiteral("QFrame[role=\"confirmations-nav\"] { border-right: 1px solid %1; }\n"
                       "QWidget[role=\"nav-divider\"] { background: %2; }\n"
                       "QPushButton[role=\"nav-chip\"] { background: transparent; border: none;"
                       " border-radius: %3px; text-align: left; }\n"
                       "QPushButton[role=\"nav-chip\"]:hover { background: %4; }\n"
                       "QPushButton[role=\"nav-chip\"][selected=\"true\"] { background: %5; }\n"
                       "QLabel[role=\"nav-chip-label\"] { font-size: %6px; color: %7; }\n"
                       "QLabel[role=\"nav-chip-label\"][selected=\"true\"] { color: %8;"
                       " font-weight: 500; }\n"
                       "QLabel[role=\"nav-chip-count\"] { font-size: %9px; color: %7; }\n")
            .arg(css(with_alpha(c.border, 0.6)), css(with_alpha(c.border, 0.5)), px(0.375),
                 css(with_alpha(c.muted, 0.5)), css(c.muted), body, css(c.muted_foreground), css(c.foreground), small);
    // The on rule has one attribute more than the plain title rule and so wins wherever it stands;
    // it lifts the text from 0.85 to the full foreground.
    sheet += QStringLiteral("QFrame[role=\"confirmations-count-line\"] { border-bottom: 1px solid %1; }\n"
                            "QFrame[role=\"confirmation-row\"] { border-bottom: 1px solid %1; }\n"
                            "QFrame[role=\"confirmation-row\"]:hover { background: %2; }\n"
                            "QLabel[role=\"confirmation-title\"] { font-size: %3px; color: %4; }\n"
                            "QLabel[role=\"confirmation-title\"][on=\"true\"] { color: %5; }\n"
                            "QLabel[role=\"confirmation-detail\"] { font-size: %6px; color: %7; }\n"
                            "QLabel[role=\"confirmation-key\"] { font-size: %6px; color: %8; }\n"
                            "QLabel[role=\"empty-notice\"] { font-size: %3px; color: %7; }\n")
                 .arg(css(with_alpha(c.border, 0.5)), css(with_alpha(c.muted, 0.3)), body,
                      css(with_alpha(c.foreground, 0.85)), css(c.foreground), small, css(c.muted_foreground),
                      css(with_alpha(c.muted_foreground, 0.6)));
    sheet += QStringLiteral("QLabel[role=\"unsaved-badge\"] { font-size: %1px; color: %2; background: %3;"
                            " border-radius: 4px; padding: 0 %4px; }\n")
                 .arg(small, css(c.amber), css(with_alpha(c.amber, 0.15)), px(0.375));
    // A scroll area fills its content with the window colour, a darker panel than the dialog's in the dark theme.
    sheet += QStringLiteral(
        "QDialog[role=\"dialog\"] QWidget#qt_scrollarea_viewport,"
        " QDialog[role=\"dialog\"] QWidget#qt_scrollarea_viewport > QWidget { background: transparent; }\n");
    // The text needs its second, longer selector: inside a dialog's scroll area the transparent
    // rule above can match it too, and that rule's id outweighs the short selector. Both long
    // selectors have one id, but this one names two attributes against one, so its background
    // wins. The short one serves labels outside such an area.
    sheet +=
        QStringLiteral("QScrollArea[role=\"release-notes\"] { background: %1; border-radius: 6px; }\n"
                       "QLabel[role=\"release-notes-text\"],"
                       " QDialog[role=\"dialog\"] QWidget#qt_scrollarea_viewport > QLabel[role=\"release-notes-text\"]"
                       " { background: %1; font-size: %2px; color: %3; }\n")
            .arg(css(c.muted), small, css(c.muted_foreground));
    // The path names no colour here and so keeps the one it has otherwise, while the default path
    // and the version are muted.
    sheet += QStringLiteral("QFrame[role=\"settings-row\"] { border-bottom: 1px solid %1; }\n"
                            "QFrame[role=\"settings-footer\"] { background: %2; }\n"
                            "QLabel[role=\"settings-path\"] { font-size: %3px; }\n"
                            "QLabel[role=\"settings-default-path\"] { font-size: %3px; color: %4; }\n"
                            "QLabel[role=\"settings-version\"] { font-size: %3px; font-weight: 500; color: %4; }\n")
                 .arg(css(with_alpha(c.border, 0.6)), css(with_alpha(c.muted, 0.35)), small, css(c.muted_foreground));
    // These rules give the row a background only under the mouse, which is when its rounded
    // corners show.
    sheet += QStringLiteral("QFrame[role=\"share-group-row\"] { border-radius: 6px; }\n"
                            "QFrame[role=\"share-group-row\"]:hover { background: %1; }\n"
                            "QFrame[role=\"share-meta\"] { background: %2; border-radius: 6px; }\n")
                 .arg(css(with_alpha(c.muted, 0.6)), css(with_alpha(c.muted, 0.5)));
    return sheet;
}

} // namespace corvel::ui
