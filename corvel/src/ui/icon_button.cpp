/*
 * Derives a tool button's picture and texts from four stored values: icon path, tooltip key, row
 * name and busy flag. Each setter stores its value and runs the matching sync method; theme
 * changes, language changes and the ticks of the loading animation run the same two methods, so a
 * redraw starts from the current state.
 */
#include "ui/icon_button.hpp"

#include "i18n/i18n.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace corvel::ui {

IconButton::IconButton(std::string_view object_name, std::string_view icon_path, std::string_view tooltip_key,
                       QWidget* parent)
    : QToolButton(parent), icon_path_(icon_path), tooltip_key_(tooltip_key)
{
    setObjectName(QString::fromUtf8(object_name.data(), static_cast<qsizetype>(object_name.size())));
    setProperty("role", "ghost");
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click, so the focus ring shows only for the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(ICON_SIZE_MEDIUM, ICON_SIZE_MEDIUM));
    sync_icon();
    sync_texts();
    connect(&Theme::instance(), &Theme::changed, this, &IconButton::sync_icon);
}

void IconButton::set_icon_path(std::string_view icon_path)
{
    icon_path_ = icon_path;
    sync_icon();
}

void IconButton::set_tooltip_key(std::string_view tooltip_key)
{
    tooltip_key_ = tooltip_key;
    sync_texts();
}

void IconButton::set_row_name(const QString& row_name)
{
    if (row_name == row_name_)
        return;
    row_name_ = row_name;
    sync_texts();
}

void IconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        sync_texts();
    QToolButton::changeEvent(event);
}

void IconButton::set_busy(bool busy)
{
    // A repeated call must not start the turn afresh.
    if (busy == busy_)
        return;
    // Set before the animation starts or stops, because a tick runs sync_icon, which picks the
    // loader or the plain icon by this flag.
    busy_ = busy;
    setEnabled(!busy);
    if (busy) {
        if (turn_ == nullptr) {
            turn_ = new QVariantAnimation(this);
            turn_->setStartValue(0.0);
            turn_->setEndValue(360.0);
            // One turn takes 800 ms, so after 200 ms the loader stands at 90 degrees; a loop count
            // of -1 repeats it until stop().
            turn_->setDuration(800);
            turn_->setLoopCount(-1);
            connect(turn_, &QVariantAnimation::valueChanged, this, &IconButton::sync_icon);
        }
        turn_->start();
    }
    else if (turn_ != nullptr) {
        turn_->stop();
    }
    sync_icon();
}

void IconButton::sync_icon()
{
    if (!busy_) {
        // Qualified, since the button's inherited icon() would otherwise be found first.
        setIcon(ui::icon(icon_path_, theme().foreground, ICON_SIZE_MEDIUM));
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const auto loader = icon_pixmap("icons/loader.svg", theme().foreground, ICON_SIZE_MEDIUM, ratio);
    QPixmap turned(loader.size());
    // Lets the painter work in logical units: at ratio 2 the pixmap is 32 device pixels wide but
    // is painted as 16.
    turned.setDevicePixelRatio(ratio);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the centre, (8, 8), and the loader is drawn from (-8, -8), so it turns
    // about its middle and not its corner.
    painter.translate(ICON_SIZE_MEDIUM / 2.0, ICON_SIZE_MEDIUM / 2.0);
    painter.rotate(turn_->currentValue().toDouble());
    painter.drawPixmap(QPointF(-ICON_SIZE_MEDIUM / 2.0, -ICON_SIZE_MEDIUM / 2.0), loader);
    painter.end();
    // Disabled buttons draw their icon's disabled mode: the loader keeps its colour.
    QIcon icon;
    icon.addPixmap(turned, QIcon::Normal);
    icon.addPixmap(turned, QIcon::Disabled);
    setIcon(icon);
}

void IconButton::sync_texts()
{
    const auto text = translate(tooltip_key_);
    setToolTip(text);
    // The tooltip stays the bare text; the row goes only into the accessible name, which tells
    // equal buttons of different rows apart.
    setAccessibleName(row_name_.isEmpty() ? text
                                          : translate("a11y.rowControl", {{"control", text}, {"row", row_name_}}));
}

IconButton* row_button(std::string_view id, std::string_view icon_path, std::string_view tooltip_key,
                       RowButtonSize size)
{
    // Created without a parent: the caller has to put it in a layout or give it one.
    auto* button = new IconButton(id, icon_path, tooltip_key);
    // Changes only the size shown: sync_icon still asks for a 16 pixel drawing, which is scaled
    // down to 12.
    if (size == RowButtonSize::ExtraSmall)
        button->setIconSize(QSize(ICON_SIZE_XSMALL, ICON_SIZE_XSMALL));
    return button;
}

} // namespace corvel::ui
