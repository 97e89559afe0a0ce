/*
 * Shows an error toast with a translated title and a description into which `path` is filled.
 */
#include "main_view/file_set_aside_notice.hpp"

#include "i18n/i18n.hpp"
#include "ui/toasts.hpp"

namespace corvel::main_window {

void show_file_set_aside(QWidget& window, const QString& path)
{
    ui::toast_error(window, translate("toast.fileSetAside"), translate("toast.fileSetAsideDesc", {{"path", path}}));
}

} // namespace corvel::main_window
