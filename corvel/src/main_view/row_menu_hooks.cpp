#include "main_view/row_menu_hooks.hpp"

namespace corvel::main_window {

RowMenuHooks& row_menu_hooks()
{
    static auto* hooks = new RowMenuHooks;
    return *hooks;
}

} // namespace corvel::main_window
