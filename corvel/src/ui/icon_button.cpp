#include "ui/icon_button.hpp"

#include "i18n/i18n.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QEvent>

namespace corvel::ui {

IconButton::IconButton(std::string_view object_name, std::string_view icon_path, std::string_view tooltip_key,
                       QWidget* parent)
    : QToolButton(parent), icon_path_(icon_path), tooltip_key_(tooltip_key)
{
    setObjectName(QString::fromUtf8(object_name.data(), static_cast<qsizetype>(object_name.size())));
    setProperty("role", "ghost");
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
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

void IconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        sync_texts();
    QToolButton::changeEvent(event);
}

void IconButton::sync_icon() { setIcon(ui::icon(icon_path_, theme().foreground, ICON_SIZE_MEDIUM)); }

void IconButton::sync_texts()
{
    const auto text = translate(tooltip_key_);
    setToolTip(text);
    setAccessibleName(text);
}

} // namespace corvel::ui
