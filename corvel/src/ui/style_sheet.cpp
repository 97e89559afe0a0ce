/*
 * Builds one style sheet string from the theme's colours, and restyles single widgets when a
 * property the sheet matches on changes. Most rules pick widgets by dynamic properties such as
 * role, variant, sizing and tone, so a widget gets its look by carrying the right values. Where
 * two matching selectors weigh the same, the later rule wins, which makes the order of the
 * appended blocks part of the result. set_style_property stores a new value and calls restyle,
 * which has the style match that widget against the rules again.
 */
#include "ui/style_sheet.hpp"

#include "ui/dialog_style_sheet.hpp"
#include "ui/focus_ring.hpp"
#include "ui/metrics.hpp"
#include "ui/scroll_bar_style_sheet.hpp"

#include <QStyle>
#include <QWidget>

#include <optional>

namespace corvel::ui {
namespace {

// One style of the text buttons: its colours at rest, on hover and disabled (half strength).
QString text_button_rules(const char* variant, const QColor& background, const QColor& hover, const QColor& text,
                          const std::optional<QColor>& border)
{
    // Two attributes weigh more than the one in the general button rule, so a variant's colours
    // hold wherever its rules stand in the sheet.
    const auto selector = QStringLiteral("QPushButton[role=\"button\"][variant=\"%1\"]").arg(variant);
    // A variant without a border still gets a transparent line of 1px, so its buttons take the
    // same space as bordered ones. The alpha has no effect in that case, and the normal and faded
    // edges are the same.
    const auto edge_of = [&border](double alpha) {
        return QStringLiteral("1px solid %1")
            .arg(border ? css(with_alpha(*border, alpha)) : QStringLiteral("transparent"));
    };
    const auto edge = edge_of(1.0);
    const auto faded_edge = edge_of(0.5);
    // All eight values go into one arg call, which fills the markers in a single pass; chained
    // calls would search the text already inserted for markers again. %1 is used three times and
    // is replaced in each place.
    return QStringLiteral("%1 { background: %2; color: %3; border: %4; }\n"
                          "%1:hover { background: %5; }\n"
                          "%1:disabled { background: %6; color: %7; border: %8; }\n")
        .arg(selector, css(background), css(text), edge, css(hover), css(with_alpha(background, 0.5)),
             css(with_alpha(text, 0.5)), faded_edge);
}

} // namespace

QString style_sheet(const ThemeColors& c)
{
    // Kept as text because arg with several values takes only strings; the other sizes are
    // converted with QString::number for the same reason.
    const auto small = QString::number(SMALL_TEXT_PX);
    QString sheet;
    // A type selector also matches subclasses, so QWidget with a role stands for a widget of any
    // class that carries the role.
    sheet += QStringLiteral("QWidget[role=\"window\"] { background: %1; color: %2; }\n")
                 .arg(css(c.background), css(c.foreground));
    // The frameless window's outline keeps it apart from a desktop of the same colour.
    sheet +=
        QStringLiteral("QWidget[role=\"window\"][frameless=\"true\"] { border: 1px solid %1; }\n").arg(css(c.border));
    sheet += QStringLiteral("QWidget[role=\"title-bar\"] { background: %1; border-bottom: 1px solid %2; }\n")
                 .arg(css(c.background), css(c.border));
    sheet += QStringLiteral("QLabel[role=\"window-title\"] { font-size: %1px; font-weight: 600; color: %2; }\n")
                 .arg(small, css(c.foreground));
    sheet += QStringLiteral("QLabel[role=\"app-title\"] { font-size: %1px; font-weight: 600; color: %2; }\n")
                 .arg(small, css(c.muted_foreground));
    sheet += QStringLiteral("QLabel[role=\"state-title\"] { font-weight: 600; }\n"
                            "QLabel[role=\"state-hint\"] { font-size: %1px; color: %2; }\n")
                 .arg(QString::number(rem(0.875)), css(c.muted_foreground));
    // The id in the last rule weighs more than the role attribute, so the close button turns red
    // under the pointer instead of taking the hover colour of the other ghost buttons.
    sheet += QStringLiteral("QToolButton[role=\"ghost\"] { background: transparent; border: none; border-radius: 4px;"
                            " padding: 4px; color: %1; }\n"
                            "QToolButton[role=\"ghost\"]:hover { background: %2; }\n"
                            "QToolButton#window-close:hover { background: rgba(232, 17, 35, 230); }\n")
                 .arg(css(c.foreground), css(with_alpha(c.muted, 1.0)));
    // A text button's look comes from three properties. The role gives the shape and weight,
    // sizing the font size and side padding, and variant the colours from text_button_rules; a
    // button with an unknown sizing or variant simply misses that part.
    sheet += QStringLiteral("QPushButton[role=\"button\"] { border-radius: 6px; font-weight: 500; }\n"
                            "QPushButton[role=\"button\"][sizing=\"default\"] { font-size: %1px; padding: 0 %2px; }\n"
                            "QPushButton[role=\"button\"][sizing=\"small\"] { font-size: %3px; padding: 0 %4px; }\n"
                            "QPushButton[role=\"button\"][sizing=\"xsmall\"] { font-size: %5px; padding: 0 %6px; }\n")
                 .arg(QString::number(rem(0.875)), QString::number(rem(1)), QString::number(rem(0.8125)),
                      QString::number(rem(0.75)), small, QString::number(rem(0.5)));
    // Ghost and outline buttons turn to the muted colour on hover; they differ at rest, where only
    // the outline has a fill and a visible edge.
    sheet += text_button_rules("ghost", Qt::transparent, c.muted, c.foreground, std::nullopt);
    sheet += text_button_rules("outline", c.background, c.muted, c.foreground, c.border);
    // The filled variants have no hover colour of their own in the theme, so they use their fill
    // at 0.9 alpha.
    sheet += text_button_rules("primary", c.primary, with_alpha(c.primary, 0.9), c.primary_foreground, std::nullopt);
    sheet += text_button_rules("danger", c.danger, with_alpha(c.danger, 0.9), c.danger_foreground, std::nullopt);
    // Qt hands a container's style-sheet font and colour to no child, so the headers' texts get them themselves. These
    // rules come before every rule of a label's own role or tone, which win over them by coming later.
    sheet += QStringLiteral("QWidget[role=\"section-header\"] { font-size: %1px; font-weight: 500; color: %2; }\n"
                            "*[role=\"section-header\"] QLabel, *[role=\"header-bar\"] QLabel { font-size: %1px;"
                            " font-weight: 500; color: %2; }\n"
                            "QLabel[role=\"hint\"] { color: %3; }\n"
                            "QWidget[role=\"divider\"] { background: %4; }\n")
                 .arg(small, css(c.muted_foreground), css(with_alpha(c.muted_foreground, 0.6)),
                      css(with_alpha(c.border, 0.6)));
    sheet += QStringLiteral("QWidget[role=\"header-bar\"] { background: %1; border-bottom: 1px solid %2;"
                            " font-size: %3px; font-weight: 500; color: %4; }\n")
                 .arg(css(with_alpha(c.muted, 0.35)), css(c.border), small, css(c.muted_foreground));
    // This selector has one type and one attribute, the same weight as the header rule for labels
    // above. A badge inside a header gets its fainter colour only because this rule comes later.
    sheet +=
        QStringLiteral("QLabel[role=\"count-badge\"] { color: %1; }\n").arg(css(with_alpha(c.muted_foreground, 0.7)));
    sheet += QStringLiteral("QWidget[role=\"list-row\"] { border-bottom: 1px solid %1; }\n"
                            "QWidget[role=\"list-row\"]:hover { background: %2; }\n")
                 .arg(css(with_alpha(c.border, 0.6)), css(with_alpha(c.muted, 0.6)));
    // The percent signs inside hsla are followed by commas, not digits, so arg leaves them alone
    // and fills only %1. The checked colour is fixed and does not follow the theme. The checked
    // state has no border, so its fill reaches the edge.
    sheet +=
        QStringLiteral("QWidget[role=\"check-off\"] { border: 1px solid %1; border-radius: 8px; }\n"
                       "QWidget[role=\"check-on\"] { background: hsla(152, 62%, 48%, 1.0); border-radius: 8px; }\n")
            .arg(css(c.border));
    // The hover and selected rules weigh the same, one pseudo-state against one attribute. The
    // selected rule must stay last, or a selected chip under the pointer would take the plain
    // foreground colour on the primary fill. The boolean that ChipStrip stores in "selected" is
    // matched here as the text "true".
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
    // The wide right padding of an item, 24px against 6px on the left, leaves room for the submenu
    // arrow, which sits 8px from the right edge. %2 and %3 are each used more than once, so
    // renumbering the markers means checking every use.
    sheet += QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                            " padding: 4px; }\n"
                            "QMenu::item { padding: 6px 24px 6px 6px; border-radius: 4px; background: transparent; }\n"
                            "QMenu::item:selected { background: %4; color: %2; }\n"
                            "QMenu::item:disabled { color: %5; }\n"
                            "QMenu::right-arrow { right: 8px; }\n"
                            "QMenu::separator { height: 1px; background: %3; margin: 4px 0; }\n")
                 .arg(css(c.popover), css(c.popover_foreground), css(c.border), css(c.muted), css(c.muted_foreground));
    sheet += QStringLiteral("QFrame[role=\"popover\"] { background: %1; color: %2; border: 1px solid %3;"
                            " border-radius: 6px; }\n")
                 .arg(css(c.popover), css(c.popover_foreground), css(c.border));
    // The id tab-label outweighs rules that match by role or tone alone, so those cannot recolour
    // a tab's label. The active rule adds one more attribute to the same id and so wins over the
    // resting colour. The label's 13px is fixed, while the pane and the count take their sizes
    // from the metrics.
    sheet += QStringLiteral("QWidget[role=\"browser-pane\"] { font-size: %1px; }\n"
                            "QWidget[role=\"tab-bar\"] { border-bottom: 1px solid %2; }\n"
                            "QAbstractButton[role=\"server-tab\"] QLabel#tab-label { font-size: 13px; font-weight: 500;"
                            " color: %3; }\n"
                            "QAbstractButton[role=\"server-tab\"]:hover QLabel#tab-label,"
                            " QAbstractButton[role=\"server-tab\"][active=\"true\"] QLabel#tab-label { color: %4; }\n"
                            "QLabel[role=\"tab-count\"] { font-size: %5px; color: %6; }\n")
                 .arg(QString::number(rem(0.875)), css(c.border), css(c.muted_foreground), css(c.foreground), small,
                      css(with_alpha(c.muted_foreground, 0.8)));
    // A pseudo-state of an ancestor does not count in Qt's selectors, so the sort header marks its hover itself.
    sheet += QStringLiteral("*[role=\"sort-header\"][hovered=\"true\"] QLabel { color: %1; }\n"
                            "*[role=\"sort-header\"][hovered=\"true\"] QLabel[role=\"count-badge\"] { color: %4; }\n"
                            "QLabel[role=\"row-detail\"] { font-size: %2px; color: %3; }\n")
                 .arg(css(c.foreground), small, css(c.muted_foreground), css(with_alpha(c.muted_foreground, 0.7)));
    // Tones weigh as much as a rule with a single role and come after those above, so a label can
    // keep its role's font while its tone decides the colour. Heavier selectors, such as the one
    // for a hovered sort header, still win over a tone.
    sheet += QStringLiteral("QWidget[tone=\"muted\"] { color: %1; }\n"
                            "QWidget[tone=\"faint\"] { color: %2; }\n"
                            "QWidget[tone=\"danger\"] { color: %3; }\n"
                            "QWidget[tone=\"amber\"] { color: %4; }\n")
                 .arg(css(c.muted_foreground), css(with_alpha(c.muted_foreground, 0.6)), css(c.danger), css(c.amber));
    sheet += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; }\n")
                 .arg(css(c.popover), css(c.popover_foreground), css(c.border));
    // Selected text keeps the text's colour: the highlighted text colour is for the full-strength highlight.
    sheet += QStringLiteral("QLineEdit { background: transparent; color: %1; border: 1px solid %2; border-radius: 6px;"
                            " padding: 3px 6px; selection-background-color: %3; selection-color: %1; }\n"
                            "QLineEdit:focus { border-color: %4; }\n")
                 .arg(css(c.foreground), css(c.border), css(with_alpha(c.primary, 0.3)), css(c.muted_foreground));
    // Frames of the main window's file lists and copy panel.
    sheet += QStringLiteral("QWidget[role=\"header-bar\"][top-border=\"true\"] { border-top: 1px solid %1; }\n"
                            "QWidget[role=\"pinned-header\"] { background: %2; }\n"
                            "QWidget[role=\"extra-row\"] { border-bottom: 1px solid %3; }\n"
                            "QWidget[role=\"group-row\"]:hover { background: %4; }\n"
                            "QWidget[role=\"copy-panel\"] { border-left: 1px solid %1; }\n"
                            "QWidget[role=\"panel-footer\"] { border-top: 1px solid %1; }\n")
                 .arg(css(c.border), css(c.background), css(with_alpha(c.border, 0.6)), css(with_alpha(c.muted, 0.6)));
    // These three sheets follow the general rules, so they win where the weights are equal. The
    // rule for invalid fields is appended after the focus sheet for the same reason: moved before
    // it, the red mark could lose to a focus rule of equal weight.
    sheet += dialog_style_sheet(c);
    sheet += scroll_bar_style_sheet(c);
    sheet += focus_style_sheet(c);
    // A field whose text does not parse; focused, the mark takes the ring's place (and width).
    sheet += QStringLiteral("QLineEdit[invalid=\"true\"] { border-color: %1; }\n"
                            "QLineEdit[invalid=\"true\"]:focus { border: %2px solid %1; }\n")
                 .arg(css(c.danger), QString::number(FOCUS_RING_WIDTH));
    return sheet;
}

void set_style_property(QWidget& widget, const char* name, const QVariant& value)
{
    // An equal value returns early, so callers can set the property on every update without paying
    // for a restyle. The new value must be stored before restyle runs, because the selectors read
    // it then.
    if (widget.property(name) == value)
        return;
    widget.setProperty(name, value);
    restyle(widget);
}

void restyle(QWidget& widget)
{
    // A widget not yet polished is polished when it is first shown and reads its properties then,
    // so restyling it now would be wasted work. ChipStrip's constructor profits from this when it
    // calls set_selected on chips that were only just made.
    if (!widget.testAttribute(Qt::WA_WState_Polished))
        return;
    // Unpolishing first drops what the style had worked out for the widget; polishing then matches
    // the rules against the current property values.
    widget.style()->unpolish(&widget);
    widget.style()->polish(&widget);
}

} // namespace corvel::ui
