#include "ui/focus_home.hpp"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace corvel::ui {
namespace {

constexpr const char* home_name = "focus-home";

bool can_take_focus(const QWidget* widget)
{
    return widget != nullptr && widget->isVisible() && widget->isEnabled() && !widget->isWindow();
}

// Watches one window's focus: the control that last held it while the window was active, and every loss that was
// not the user's doing.
class FocusHome final : public QObject {
public:
    FocusHome(QWidget& content, std::function<QWidget*()> home)
        : QObject(content.window()), window_(*content.window()), content_(&content), home_(std::move(home))
    {
        setObjectName(QString::fromLatin1(home_name));
        window_.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &FocusHome::focus_changed);
    }

    bool go_home()
    {
        auto* home = home_ ? home_() : nullptr;
        if (!can_take_focus(home) || home->window() != &window_)
            return false;
        home->setFocus(Qt::OtherFocusReason);
        held_ = home;
        drifted_ = false;
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sent before Qt hands the window's focus widget the focus again (or, holding none, its first control).
        if (watched == &window_ && event->type() == QEvent::WindowActivate)
            on_activated();
        return QObject::eventFilter(watched, event);
    }

private:
    bool in_window(const QWidget* widget) const { return widget != nullptr && widget->window() == &window_; }
    bool in_content(const QWidget* widget) const
    {
        return content_ && widget != nullptr && content_->isAncestorOf(widget);
    }

    void on_activated()
    {
        // A loss the window could not settle then (its content was not there to take the focus).
        if (drifted_ && go_home())
            return;
        const auto* focused = window_.focusWidget();
        if (can_take_focus(focused) && (in_content(focused) || !in_content(held_)))
            return;
        if (can_take_focus(held_) && in_window(held_))
            held_->setFocus(Qt::ActiveWindowFocusReason);
        else
            (void)go_home();
    }

    void focus_changed(QWidget* old, QWidget* now)
    {
        if (in_window(now) && !now->isWindow())
            held_ = now;
        if (old == nullptr || !in_window(old) || (now != nullptr && !in_window(now)))
            return;
        // The window lost the keyboard to another: nothing moved within it.
        if (now == nullptr && !window_.isActiveWindow())
            return;
        // Tab, a click or a shortcut leave the control they come from usable; one disabled, hidden or removed lost
        // the focus to the next in the chain, which out of the content is no place anybody chose, or to nothing.
        // Settled once the current event is done, outside Qt's own focus change.
        if (now != nullptr && (can_take_focus(old) || in_content(now))) {
            drifted_ = false;
            return;
        }
        // Windows takes the keyboard from a window before it tells the window it is no longer active (a dialog
        // opening over it): a loss to nothing is a drift only if the window is still active once the event is done.
        if (now != nullptr)
            drifted_ = true;
        const QPointer<QWidget> landed = now;
        QMetaObject::invokeMethod(
            this,
            [this, landed, to_nothing = now == nullptr] {
                const auto* focused = QApplication::focusWidget();
                if (!window_.isActiveWindow() || (to_nothing ? focused != nullptr : focused != landed.data()))
                    return;
                drifted_ = true;
                (void)go_home();
            },
            Qt::QueuedConnection);
    }

    QWidget& window_;
    QPointer<QWidget> content_;
    std::function<QWidget*()> home_;
    QPointer<QWidget> held_;
    // The focus was lost to a place nobody chose, and has not been brought home yet.
    bool drifted_ = false;
};

FocusHome* home_of(QWidget& window)
{
    return window.findChild<FocusHome*>(QString::fromLatin1(home_name), Qt::FindDirectChildrenOnly);
}

} // namespace

void set_focus_home(QWidget& content, std::function<QWidget*()> home)
{
    delete home_of(*content.window());
    new FocusHome(content, std::move(home));
}

bool focus_home(QWidget& window)
{
    auto* home = home_of(*window.window());
    return home != nullptr && home->go_home();
}

} // namespace corvel::ui
