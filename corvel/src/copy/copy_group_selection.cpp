/*
 * Settles one group's tick: a stored entry wins, even when false, over the group's default.
 */
#include "copy/copy_group_selection.hpp"

namespace corvel::main_window {

bool copy_group_ticked(const corvel_core::CopyGroup& group, const CopyGroupTicks& ticks)
{
    const auto found = ticks.find(std::string(group.id));
    return found != ticks.end() ? found->second : group.copy_default;
}

} // namespace corvel::main_window
