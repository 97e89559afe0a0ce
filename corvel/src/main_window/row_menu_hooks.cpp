#include "main_window/row_menu_hooks.hpp"

#include "main_window/confirmations/open_confirmations.hpp"
#include "main_window/drone_groups/open_drone_groups.hpp"

namespace corvel::main_window {

RowMenuHooks& row_menu_hooks()
{
    static RowMenuHooks* hooks = [] {
        auto* made = new RowMenuHooks;
        // The account dialogs open from here; editors and share dialogs connect their own items.
        QObject::connect(made, &RowMenuHooks::drone_groups_requested, made, &drone_groups::open_drone_groups);
        QObject::connect(made, &RowMenuHooks::confirmations_requested, made, &confirmations::open_confirmations);
        return made;
    }();
    return *hooks;
}

} // namespace corvel::main_window
