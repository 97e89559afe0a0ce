/*
 * Creates the shared hooks on first use and never deletes them.
 */
#include "main_view/row_menu_hooks.hpp"

namespace corvel::main_view {

RowMenuHooks& row_menu_hooks()
{
    static auto* hooks = new RowMenuHooks;
    return *hooks;
}

} // namespace corvel::main_view
