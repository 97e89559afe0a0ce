#pragma once

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace corvel::formation_editor {

// Fills a range menu: one row per value, "<value> AU", checked where it equals `current` exactly; a pick calls
// `picked` with the row's value. The menu is at most 280 px high and scrolls its rows beyond.
void fill_range_menu(QMenu& menu, const std::vector<double>& values, std::optional<double> current,
                     const std::function<void(double)>& picked);

} // namespace corvel::formation_editor
