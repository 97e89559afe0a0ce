#include "dialogs/modal_dialog.hpp"

#include <QApplication>
#include <QDialog>
#include <QPointer>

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
    // However the dialog ends, the element that held the focus before it opened gets it back.
    const QPointer<QWidget> held = QApplication::focusWidget();
    QObject::connect(&dialog, &QDialog::finished, &dialog, [held] {
        if (held.isNull() || !held->isVisible() || !held->isEnabled())
            return;
        held->window()->activateWindow();
        held->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace corvel::dialogs
