/*
 * Matches the editor's current values to the choosers' fixed tables: a range list that always
 * holds the current range, and the chip index for a direction or an axis, found by a linear
 * search.
 */
#include "formation_editor/tool_choices.hpp"

#include <algorithm>
#include <compare>

namespace corvel::formation_editor {

std::vector<double> offered_ranges(double current)
{
    std::vector<double> ranges(PROBE_RANGES_AU.begin(), PROBE_RANGES_AU.end());
    // NaN equals nothing, itself included, so it lands here too; a plain < would give the sort no
    // valid order for it. A current range of 3 goes between 2 and 4.
    if (std::find(ranges.begin(), ranges.end(), current) == ranges.end()) {
        ranges.push_back(current);
        std::ranges::sort(ranges, [](double a, double b) { return std::strong_order(a, b) < 0; });
    }
    return ranges;
}

int move_direction_chip(double sign, Axis axis)
{
    for (std::size_t chip = 0; chip < MOVE_DIRECTIONS.size(); ++chip)
        if (MOVE_DIRECTIONS[chip].sign == sign && MOVE_DIRECTIONS[chip].axis == axis)
            return static_cast<int>(chip);
    return 0;
}

int axis_chip(Axis axis)
{
    for (std::size_t chip = 0; chip < AXIS_OPTIONS.size(); ++chip)
        if (AXIS_OPTIONS[chip].axis == axis)
            return static_cast<int>(chip);
    return 0;
}

} // namespace corvel::formation_editor
