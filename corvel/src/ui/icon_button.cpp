#include "ui/icon_button.hpp"

#include "ui/icons.hpp"
#include "ui/theme.hpp"

namespace corvel::ui {

IconButton::IconButton(std::string_view object_name, std::string_view icon_path, QWidget* parent)
    : QToolButton(parent), icon_path_(icon_path)
{
    setObjectName(QString::fromUtf8(object_name.data(), static_cast<qsizetype>(object_name.size())));
    setProperty("role", "ghost");
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(ICON_SIZE_MEDIUM, ICON_SIZE_MEDIUM));
    sync_icon();
    connect(&Theme::instance(), &Theme::changed, this, &IconButton::sync_icon);
}

void IconButton::set_icon_path(std::string_view icon_path)
{
    icon_path_ = icon_path;
    sync_icon();
}

void IconButton::sync_icon() { setIcon(ui::icon(icon_path_, theme().foreground, ICON_SIZE_MEDIUM)); }

} // namespace corvel::ui
