/*
 * Adds one row per value to a menu, in the order given. Each row's action keeps its own copy of
 * the callback and of its value, so a pick does not rely on the arguments still existing.
 */
#include "formation_editor/range_menus.hpp"

#include "formation_editor/units.hpp"
#include "ui/menu_height.hpp"
#include "ui/menu_items.hpp"

#include <QAction>
#include <QMenu>

namespace corvel::formation_editor {
namespace {

constexpr int MENU_MAX_HEIGHT = 280;

} // namespace

void fill_range_menu(QMenu& menu, const std::vector<double>& values, std::optional<double> current,
                     const std::function<void(double)>& picked)
{
    ui::limit_menu_height(menu, MENU_MAX_HEIGHT);
    for (std::size_t row = 0; row < values.size(); ++row) {
        const double value = values[row];
        auto* item = ui::add_menu_item(menu, format_number(value) + QStringLiteral(" AU"), {}, true,
                                       [picked, value] { picked(value); });
        item->setObjectName(QStringLiteral("range-item-%1").arg(row));
        // Without a current value no row is checked; a value listed twice is checked twice.
        const bool checked = current && *current == value;
        item->setCheckable(checked);
        item->setChecked(checked);
    }
}

} // namespace corvel::formation_editor
