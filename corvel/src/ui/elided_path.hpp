#pragma once

#include <QString>

#include <optional>

class QFontMetricsF;

namespace corvel::ui {

// `path` fitted to `width` px by leaving folders out of its middle, so that its start and its whole file name show
// ("/home/…/settings_Default/core_user_1.dat"); split at its last '/' or '\'. None when the path has no folder before
// its name, or when so little room is left that the folders would shrink to the ellipsis alone.
std::optional<QString> path_with_folders_elided(const QString& path, const QFontMetricsF& metrics, qreal width);

} // namespace corvel::ui
