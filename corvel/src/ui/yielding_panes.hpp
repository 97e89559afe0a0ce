#pragma once

#include <QWidget>

#include <vector>

namespace corvel::ui {

// A side pane's width while there is room, and the least it narrows to when there is not.
struct PaneWidth {
    QWidget* pane;
    int width;
    int least;
};

// Lets the side panes of `container` (laid out in one row with a centre pane that takes the rest) give way to the
// centre on a narrow window: each keeps its width while the centre has at least `centre_least` px, and below that
// they narrow together, each in proportion to what it can give, down to their least widths.
void yield_panes_to_centre(QWidget& container, std::vector<PaneWidth> panes, int centre_least);

// The widths of `panes` in a row that leaves the centre `centre_least` px, as above; `room` is what the panes and
// the centre share, the row's margins and gaps already taken off.
std::vector<int> yielded_widths(const std::vector<PaneWidth>& panes, int room, int centre_least);

} // namespace corvel::ui
