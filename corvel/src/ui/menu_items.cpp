/*
 * Builds menus out of items, submenus and separators, and opens them below a button. Icons take
 * the theme's foreground at the moment an item is made, so a menu filled at every opening follows
 * the current theme. Labels reach Qt as given; callers apply menu_text where an ampersand must
 * show.
 */
#include "ui/menu_items.hpp"

#include "ui/icons.hpp"
#include "ui/submenu_room.hpp"
#include "ui/theme.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include <string>

namespace corvel::ui {
namespace {

void set_icon(QAction& action, std::string_view icon_path)
{
    if (icon_path.empty())
        return;
    action.setIcon(icon(icon_path, theme().foreground, ICON_SIZE_MEDIUM));
    action.setProperty("icon-path", QString::fromUtf8(icon_path.data(), static_cast<qsizetype>(icon_path.size())));
}

} // namespace

QString menu_text(const QString& text)
{
    auto escaped = text;
    // "A & B" becomes "A && B", which Qt draws with a single ampersand.
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction* add_menu_item(QMenu& menu, const QString& label, std::string_view icon_path, bool enabled,
                       std::function<void()> clicked)
{
    auto* action = menu.addAction(label);
    set_icon(*action, icon_path);
    action->setEnabled(enabled);
    // An empty function is not connected, since calling it would throw.
    if (clicked)
        QObject::connect(action, &QAction::triggered, action, [clicked = std::move(clicked)] { clicked(); });
    return action;
}

QMenu* add_submenu(QMenu& menu, const QString& label, std::string_view icon_path)
{
    auto* submenu = menu.addMenu(label);
    set_icon(*submenu->menuAction(), icon_path);
    // Long items (a backup's or a file's name) would open it over its parent.
    hold_beside_parent(*submenu);
    return submenu;
}

void add_separator(QMenu& menu)
{
    const auto actions = menu.actions();
    // Only the last action matters: an empty menu, or one that already ends in a separator, gets
    // nothing.
    if (!actions.isEmpty() && !actions.back()->isSeparator())
        menu.addSeparator();
}

void attach_drop_down_menu(QAbstractButton& button, std::function<void(QMenu&)> fill)
{
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&button, fill = std::move(fill)] {
        auto* menu = new QMenu(button.window());
        menu->setObjectName(QStringLiteral("drop-down-menu"));
        // Every click makes a new menu, so each one is deleted as it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Filled before it pops up, so that its size is known when it is placed.
        fill(*menu);
        menu->popup(button.mapToGlobal(QPoint(0, button.height())));
    });
}

} // namespace corvel::ui
