#include "ui/elided_path.hpp"

#include <QFontMetricsF>

#include <algorithm>

namespace corvel::ui {

std::optional<QString> path_with_folders_elided(const QString& path, const QFontMetricsF& metrics, qreal width)
{
    const auto separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (separator <= 0 || separator == path.size() - 1)
        return std::nullopt;
    const auto file_name = path.mid(separator + 1);
    const auto folders =
        metrics.elidedText(path.left(separator + 1), Qt::ElideMiddle, width - metrics.horizontalAdvance(file_name));
    // Elided down to the ellipsis alone, the folders tell nothing the ellipsis and the separator would not.
    if (folders.size() <= 2)
        return std::nullopt;
    return folders + file_name;
}

} // namespace corvel::ui
