#include "main_window/name_order.hpp"

#include <QString>

namespace corvel::main_window {

std::string name_sort_key(std::string_view name)
{
    // QString::toLower applies the special (multi-letter) mappings too, which is the full mapping for strings.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower().toStdString();
}

int compare_names(std::string_view a, std::string_view b)
{
    const auto order = name_sort_key(a).compare(name_sort_key(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace corvel::main_window
