#include "dialogs/modal_dialog.hpp"

#include "tasks/freed_memory.hpp"
#include "ui/focus_home.hpp"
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
// focus by then or the player has clicked in the dialog (the focus stays with what was clicked).
class DialogKeys final : public QObject {
public:
    DialogKeys(QDialog& dialog, QPushButton& primary)
        : QObject(&dialog), dialog_(dialog), chain_(dialog), primary_(&primary)
    {
        dialog.installEventFilter(this);
        primary.installEventFilter(this);
        // Until the primary button has the focus: a click in the dialog placed the focus first.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &dialog_) {
            handed_ = true;
            qApp->removeEventFilter(this);
        }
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
        qApp->removeEventFilter(this);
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
// corner until it has been placed: centred on the parent when it shows. Many dialogs grow once their content has
// loaded, so the place follows every new height: the top edge stays, so that nothing moves under the pointer, as long
// as the dialog stays within its parent; one that would reach past the parent's bottom moves up just enough, one
// taller than its parent is centred on it, and none leaves the screen's area.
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
        const int width = dialog_.width();
        const int height = dialog_.height();
        // Within the area where it fits, at the area's top or left where it does not.
        const auto within = [&room](int start, int length, int room_start, int room_length) {
            return room.isEmpty() ? start : std::max(room_start, std::min(start, room_start + room_length - length));
        };
        const int centred_top = over.center().y() - height / 2;
        if (!top_)
            top_ = centred_top;
        // The top it opened at is kept for when it shrinks again.
        const int top =
            height <= over.height() ? std::clamp(*top_, over.top(), over.top() + over.height() - height) : centred_top;
        const QPoint place(within(over.center().x() - width / 2, width, room.left(), room.width()),
                           within(top, height, room.top(), room.height()));
        if (dialog_.pos() != place)
            dialog_.move(place);
    }

    QDialog& dialog_;
    std::optional<int> top_;
};

// Gives `widget` the focus the next time it is enabled, unless the focus has moved on from `waiting` meanwhile.
class FocusWhenEnabled final : public QObject {
public:
    FocusWhenEnabled(QWidget& widget, QWidget* waiting) : QObject(&widget), widget_(widget), waiting_(waiting)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &widget_ && event->type() == QEvent::EnabledChange && widget_.isEnabled()) {
            if (widget_.window()->focusWidget() == waiting_.data() && widget_.isVisible())
                widget_.setFocus(Qt::OtherFocusReason);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& widget_;
    QPointer<QWidget> waiting_;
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

// Once a dialog is gone, gives the element that held the focus before it opened the focus again; when that element
// is gone or hidden (its row rebuilt), the window under the dialog gives it to its content (ui::focus_home), else
// holds it itself, on no control a stray key could press.
void give_focus_back(const QPointer<QWidget>& held, QWidget& below)
{
    auto& window = held && held->isVisible() ? *held->window() : below;
    window.activateWindow();
    if (held && held->isVisible() && held->isEnabled()) {
        held->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ui::focus_home(window))
        window.setFocus(Qt::OtherFocusReason);
    // The dialog's action disabled the element while it runs (a copy): it gets the focus back once it can be used
    // again, unless the user has moved it meanwhile.
    if (held && held->isVisible())
        new FocusWhenEnabled(*held, window.focusWidget());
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
    // A focus nobody placed rests on the dialog itself, where Esc still cancels, unless its content names a home.
    ui::set_focus_home(dialog, [&dialog] { return &dialog; });
    // However the dialog ends, the element that held the focus before it opened gets it back.
    const QPointer<QWidget> held = QApplication::focusWidget();
    const QPointer<QWidget> below = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window()
                                    : held                           ? held->window()
                                                                     : nullptr;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [held, below] {
        // After what the action asked of the window: a view brings itself in line with a queued call, which may
        // disable or rebuild the element, so this is queued behind it.
        if (below)
            QMetaObject::invokeMethod(
                below.data(),
                [held, below] {
                    if (below)
                        give_focus_back(held, *below);
                },
                Qt::QueuedConnection);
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
