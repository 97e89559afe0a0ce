#include "main_window/row_menu_hooks.hpp"

namespace corvel::main_window {

RowMenuHooks& row_menu_hooks()
{
    static RowMenuHooks hooks;
    return hooks;
}

} // namespace corvel::main_window
