#include "dialogs/modal_dialog.hpp"

#include "tasks/freed_memory.hpp"
#include "ui/reading_order.hpp"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <optional>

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

// Keeps a shown dialog's top edge where it was when its height changes, so that it grows and shrinks downwards and
// nothing moves under the pointer; a dialog that would reach past the screen's bottom is moved up just enough, never
// above the screen's top.
class KeepTopEdge final : public QObject {
public:
    explicit KeepTopEdge(QDialog& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            shown_ = true;
        }
        else if (watched == &dialog_ && event->type() == QEvent::Resize && shown_ && dialog_.isVisible()) {
            // Placed by then (a dialog is placed after its Show event reached this filter): the first change of
            // size fixes the top edge.
            if (!top_)
                top_ = dialog_.y();
            keep_top();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void keep_top()
    {
        int top = *top_;
        if (const auto* screen = dialog_.screen() != nullptr ? dialog_.screen() : QGuiApplication::primaryScreen()) {
            const auto area = screen->availableGeometry();
            top = std::max(area.top(), std::min(top, area.bottom() + 1 - dialog_.height()));
        }
        if (dialog_.y() != top)
            dialog_.move(dialog_.x(), top);
    }

    QDialog& dialog_;
    bool shown_ = false;
    std::optional<int> top_;
};

// Gives `widget` the focus the next time it is enabled, unless the user has put the focus on a control meanwhile.
class FocusWhenEnabled final : public QObject {
public:
    explicit FocusWhenEnabled(QWidget& widget) : QObject(&widget), widget_(widget) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &widget_ && event->type() == QEvent::EnabledChange && widget_.isEnabled()) {
            if (QApplication::focusWidget() == widget_.window() && widget_.isVisible())
                widget_.setFocus(Qt::OtherFocusReason);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& widget_;
};

// Swallows Enter in one field before it reaches the dialog's default button.
class EnterStaysInField final : public QObject {
public:
    explicit EnterStaysInField(QLineEdit& field) : QObject(&field) { field.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Takes Esc in one field to clear it, while it holds text.
class EscClearsField final : public QObject {
public:
    explicit EscClearsField(QLineEdit& field) : QObject(&field), field_(field) { field.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            !field_.text().isEmpty()) {
            field_.clear();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit& field_;
};

// Gives the element that held the focus before a dialog opened the focus again, once the dialog is gone.
void give_focus_back(const QPointer<QWidget>& held)
{
    if (held.isNull() || !held->isVisible())
        return;
    held->window()->activateWindow();
    if (held->isEnabled()) {
        held->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The dialog's action disabled the element while it runs (a copy): the focus waits on the window, on no control
    // a stray key could press, and comes back once the element can be used again.
    held->window()->setFocus(Qt::OtherFocusReason);
    new FocusWhenEnabled(*held);
}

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
    new KeepTopEdge(dialog);
    // However the dialog ends, the element that held the focus before it opened gets it back.
    const QPointer<QWidget> held = QApplication::focusWidget();
    QObject::connect(&dialog, &QDialog::finished, &dialog, [held] {
        // After what the action asked of the window: a view brings itself in line with a queued call, which may
        // disable the element, so this is queued behind it.
        if (held)
            QMetaObject::invokeMethod(
                held.data(), [held] { give_focus_back(held); }, Qt::QueuedConnection);
    });
}

void use_dialog_keys(QDialog& dialog, QPushButton& primary)
{
    primary.setDefault(true);
    new DialogKeys(dialog, primary);
}

void keep_enter_in_field(QLineEdit& field)
{
    new EnterStaysInField(field);
}

void clear_field_on_esc(QLineEdit& field)
{
    new EscClearsField(field);
}

} // namespace corvel::dialogs
