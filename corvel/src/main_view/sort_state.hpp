#pragma once

#include <cstdint>

namespace corvel::main_view {

// The column a list is sorted by: the name, or the time (a file's modification time, a backup's creation time).
enum class SortColumn : std::uint8_t { Name = 0, Time = 1 };

// One list's order.
struct SortState {
    SortColumn column = SortColumn::Name;
    bool ascending = true;

    bool operator==(const SortState&) const = default;
};

} // namespace corvel::main_view
