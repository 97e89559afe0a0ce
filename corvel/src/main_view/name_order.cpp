/*
 * Orders names without regard to case by comparing their lower-case keys.
 */
#include "main_view/name_order.hpp"

#include "ui/lower_case.hpp"

#include <QString>

namespace corvel::main_window {

std::string name_sort_key(std::string_view name)
{
    return ui::lower_case_key(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

int compare_names(std::string_view a, std::string_view b)
{
    // compare() promises just a sign, so it is reduced to -1, 0 or 1; "Anna" and "anna" give 0.
    const auto order = name_sort_key(a).compare(name_sort_key(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace corvel::main_window
