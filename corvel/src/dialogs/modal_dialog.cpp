#include "dialogs/modal_dialog.hpp"

#include "tasks/freed_memory.hpp"
#include "ui/reading_order.hpp"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace corvel::dialogs {
namespace {

// Keeps a dialog's tab chain in reading order while its content changes (every change of what is shown ends in a
// layout request on the dialog), and hands the primary button the focus once: when the dialog shows or, when the
// button is disabled then (content still loading), when it first can be pressed, unless a text field has the
// focus by then.
class DialogKeys final : public QObject {
public:
    DialogKeys(QDialog& dialog, QPushButton& primary)
        : QObject(&dialog), dialog_(dialog), chain_(dialog), primary_(&primary)
    {
        dialog.installEventFilter(this);
        primary.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (watched == &dialog_ && type == QEvent::Show && !shown_) {
            shown_ = true;
            chain_.update();
            hand_focus();
        }
        else if (watched == &dialog_ && type == QEvent::LayoutRequest) {
            chain_.update();
        }
        else if (watched == primary_ && type == QEvent::EnabledChange && shown_) {
            hand_focus();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void hand_focus()
    {
        if (handed_ || !primary_ || !primary_->isEnabled() || !primary_->isVisibleTo(&dialog_))
            return;
        if (const auto* focused = dialog_.focusWidget(); focused != nullptr && focused->inherits("QLineEdit"))
            return;
        handed_ = true;
        primary_->setFocus(Qt::OtherFocusReason);
    }

    QDialog& dialog_;
    ui::TabChain chain_;
    QPointer<QPushButton> primary_;
    bool shown_ = false;
    bool handed_ = false;
};

} // namespace

void make_modal_dialog(QDialog& dialog, const QString& title, int width)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setObjectName(QStringLiteral("dialog"));
    dialog.setProperty("role", "dialog");
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    tasks::give_back_memory_once_gone(dialog);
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

void use_dialog_keys(QDialog& dialog, QPushButton& primary)
{
    primary.setDefault(true);
    new DialogKeys(dialog, primary);
}

} // namespace corvel::dialogs
