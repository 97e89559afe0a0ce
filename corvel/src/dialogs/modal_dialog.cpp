#include "dialogs/modal_dialog.hpp"

#include <QDialog>

namespace corvel::dialogs {

void make_modal_dialog(QDialog& dialog, const QString& title, int width)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setObjectName(QStringLiteral("dialog"));
    dialog.setProperty("role", "dialog");
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    dialog.setAttribute(Qt::WA_StyledBackground);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(title);
    dialog.setFixedWidth(width);
}

} // namespace corvel::dialogs
