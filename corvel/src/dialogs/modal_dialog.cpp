#include "dialogs/modal_dialog.hpp"

#include "tasks/freed_memory.hpp"
#include "ui/reading_order.hpp"
#include "ui/screen_area.hpp"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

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

// Sizes a dialog from its content and keeps it over its parent window. Its height is what its layout asks at the
// dialog's own width, so its texts are measured in the font they are drawn with and wrapped as they will be drawn,
// and never more than the screen's area: a dialog whose content is taller takes that room from its scrolling lists,
// and its footer stays on the screen. It follows every change of its content by itself.
// Its place is worked out from its parent's, never read back from the dialog itself, whose position is the screen's
// corner until it has been placed: centred on the parent when it shows; as its height changes it keeps its top edge,
// so that nothing moves under the pointer, and is moved up just enough when it would reach past the area's bottom.
class FitOverParent final : public QObject {
public:
    explicit FitOverParent(QDialog& dialog) : QObject(&dialog), dialog_(dialog)
    {
        setObjectName(QString::fromUtf8(fit_name));
        dialog.installEventFilter(this);
    }

    static constexpr const char* fit_name = "dialog-fit";

    void refit()
    {
        fit();
        if (top_)
            place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            fit();
            place();
        }
        else if (watched == &dialog_ && event->type() == QEvent::LayoutRequest) {
            refit();
        }
        else if (watched == &dialog_ && event->type() == QEvent::Resize) {
            // A new width wraps the texts anew.
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() != resize->oldSize().width())
                refit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QWidget* parent_window() const
    {
        return dialog_.parentWidget() != nullptr ? dialog_.parentWidget()->window() : nullptr;
    }

    QRect area() const
    {
        const auto* parent = parent_window();
        return ui::screen_area(parent != nullptr ? parent : &dialog_);
    }

    int wanted_height() const
    {
        auto* layout = dialog_.layout();
        const int content = layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog_.width())
                                                        : layout->totalSizeHint().height();
        const auto room = area();
        return room.isEmpty() ? content : std::min(content, room.height());
    }

    void fit()
    {
        if (dialog_.layout() == nullptr)
            return;
        // A new height lays the content out anew, and a list given another width asks for another height: a few
        // rounds settle it. Laid out here, not once the event reaches the layout: a dialog that is being shown gets
        // that event only when it is shown again.
        auto& layout = *dialog_.layout();
        for (int round = 0; round < 3; ++round) {
            layout.activate();
            const int height = wanted_height();
            if (dialog_.minimumHeight() == height && dialog_.maximumHeight() == height)
                return;
            dialog_.setFixedHeight(height);
            layout.invalidate();
        }
        layout.activate();
    }

    void place()
    {
        const auto room = area();
        const auto* parent = parent_window();
        const QRect over = parent != nullptr ? parent->frameGeometry() : room;
        // Within the area where it fits, at the area's top or left where it does not.
        const auto within = [&room](int start, int length, int room_start, int room_length) {
            return room.isEmpty() ? start : std::max(room_start, std::min(start, room_start + room_length - length));
        };
        if (!top_)
            top_ = within(over.center().y() - dialog_.height() / 2, dialog_.height(), room.top(), room.height());
        const QPoint place(within(over.center().x() - dialog_.width() / 2, dialog_.width(), room.left(), room.width()),
                           within(*top_, dialog_.height(), room.top(), room.height()));
        if (dialog_.pos() != place)
            dialog_.move(place);
    }

    QDialog& dialog_;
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
    new FitOverParent(dialog);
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

void fit_to_content(QDialog& dialog)
{
    if (auto* fit = dialog.findChild<QObject*>(QString::fromUtf8(FitOverParent::fit_name), Qt::FindDirectChildrenOnly))
        static_cast<FitOverParent*>(fit)->refit();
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
