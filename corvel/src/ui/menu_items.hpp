#pragma once

#include <QString>

#include <functional>
#include <string_view>

class QAbstractButton;
class QAction;
class QMenu;

namespace corvel::ui {

// A text as a menu shows it whole: '&' would otherwise mark a shortcut letter and vanish.
QString menu_text(const QString& text);

// Appends an item labelled `label` (already escaped where it comes from a file) with the icon at `icon_path`
// (none when empty), enabled or not, running `clicked` when chosen (nothing when empty). The icon path stays on
// the action as its "icon-path" property.
QAction* add_menu_item(QMenu& menu, const QString& label, std::string_view icon_path, bool enabled,
                       std::function<void()> clicked);

// Appends a submenu with its icon; the caller fills it at once. It opens beside its parent, its long items elided
// (hold_beside_parent).
QMenu* add_submenu(QMenu& menu, const QString& label, std::string_view icon_path);

// Appends a separator only where it separates: after an item, never first and never twice in a row.
void add_separator(QMenu& menu);

// Makes `button` open a drop-down menu below itself, filled afresh by `fill` at every opening. The menu belongs to
// the button's window, so a row redrawn under an open menu does not take the menu with it.
void attach_drop_down_menu(QAbstractButton& button, std::function<void(QMenu&)> fill);

} // namespace corvel::ui
