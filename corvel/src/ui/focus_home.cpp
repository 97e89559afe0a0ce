#include "ui/focus_home.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QInputEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace corvel::ui {
namespace {

constexpr const char* home_name = "focus-home";

bool usable(const QWidget* widget)
{
    return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

bool can_take_focus(const QWidget* widget)
{
    return usable(widget) && !widget->isWindow();
}

// The keys a button, a row or a dialog's default button acts on.
bool is_pressing_key(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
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

    // Gives the focus to the one usable control named `lost` (the control that lost it, rebuilt in its place with
    // its row or page), else to the home.
    bool go_home(const QString& lost)
    {
        auto* twin = twin_of(lost);
        auto* home = twin != nullptr ? twin : home_ ? home_() : nullptr;
        if (!usable(home) || home->window() != &window_)
            return false;
        handing_to_twin_ = twin != nullptr;
        home->setFocus(Qt::OtherFocusReason);
        handing_to_twin_ = false;
        drifted_ = false;
        return true;
    }

    // For when the control that held the focus may be gone meanwhile (a dialog's opener).
    bool go_back_or_home() { return go_home(lost_name()); }

    // A press on `control`, which takes no focus on a click: the focus goes home, but for a control of the
    // window's frame (Refresh, the theme) pressed while the player's own Tab left the focus in the content, which
    // such a button does not act on.
    void pressed_without_focus(const QWidget& control)
    {
        if (!(placed_by_keys_ && in_content(window_.focusWidget()) && !in_content(&control)))
            (void)go_home(QString());
    }

    // The focus came to a control of the window: whether the player put it there with the keyboard. The kit's own
    // hand-off to a rebuilt twin keeps what brought it to the control it replaces.
    void focused_in(Qt::FocusReason reason)
    {
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            placed_by_keys_ = true;
        else if ((reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason ||
                  reason == Qt::ShortcutFocusReason) &&
                 !handing_to_twin_)
            placed_by_keys_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return QObject::eventFilter(watched, event);
        // Sent before Qt hands the window's focus widget the focus again (or, holding none, its first control).
        if (event->type() == QEvent::WindowActivate)
            on_activated();
        // A key the home left unused, which the window would hand to its default button.
        if (is_pressing_key(*event) && at_home()) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool in_window(const QWidget* widget) const { return widget != nullptr && widget->window() == &window_; }
    bool in_content(const QWidget* widget) const
    {
        return content_ && widget != nullptr && content_->isAncestorOf(widget);
    }

    bool at_home() const
    {
        const auto* focused = window_.focusWidget();
        return focused == &window_ || (focused != nullptr && home_ && focused == home_());
    }

    // The name of the control that last held the focus, when it can no longer take it back.
    QString lost_name() const { return can_take_focus(held_) ? QString() : held_name_; }

    QWidget* twin_of(const QString& name) const
    {
        if (name.isEmpty())
            return nullptr;
        QWidget* twin = nullptr;
        for (auto* named : window_.findChildren<QWidget*>(name)) {
            if (!can_take_focus(named) || named->focusPolicy() == Qt::NoFocus)
                continue;
            if (twin != nullptr)
                return nullptr;
            twin = named;
        }
        return twin;
    }

    void on_activated()
    {
        // A loss the window could not settle then (its content was not there to take the focus).
        if (drifted_ && go_home(lost_))
            return;
        const auto* focused = window_.focusWidget();
        if (usable(focused) && (in_content(focused) || focused == &window_ || !in_content(held_)))
            return;
        if (can_take_focus(held_) && in_window(held_))
            held_->setFocus(Qt::ActiveWindowFocusReason);
        else
            (void)go_home(lost_name());
    }

    void focus_changed(QWidget* old, QWidget* now)
    {
        const auto old_name = held_name_;
        const bool held_gone = !old_name.isEmpty() && !can_take_focus(held_);
        if (in_window(now) && !now->isWindow()) {
            held_ = now;
            held_name_ = now->objectName();
        }
        // The keyboard comes back from a popup (the settings panel) to a control Qt chose, the one the window held
        // being gone meanwhile (its page replaced).
        if (in_window(now) && old != nullptr && !in_window(old) && held_gone && now->objectName() != old_name) {
            settle_drift(now, old_name);
            return;
        }
        if (old == nullptr || !in_window(old) || (now != nullptr && !in_window(now)))
            return;
        // The window lost the keyboard to another: nothing moved within it.
        if (now == nullptr && !window_.isActiveWindow())
            return;
        // Tab, a click or a shortcut leave the control they come from usable; one disabled, hidden or removed lost
        // the focus to the next in the chain (a field, Undo, Save, a header), which is no place anybody chose, or to
        // nothing. Settled once the current event is done, outside Qt's own focus change, unless the code that
        // disabled it placed the focus itself by then.
        if (now != nullptr && usable(old)) {
            drifted_ = false;
            return;
        }
        // Windows takes the keyboard from a window before it tells the window it is no longer active (a dialog
        // opening over it): a loss to nothing is a drift only if the window is still active once the event is done.
        // A drift not settled yet keeps the name of the control it lost when the one the focus landed on loses it in
        // turn while it could take it back (the keyboard left the window): that one's twin is itself.
        settle_drift(now, drifted_ && usable(old) ? lost_ : old_name);
    }

    // Brings a focus lost to `now` (or to nothing) home once the current event is done, unless it was placed by then.
    // One landed on the next control is brought home even under a popup (the settings panel) that holds the
    // keyboard meanwhile: the window's own focus goes home, and the keyboard finds it there when the popup goes.
    void settle_drift(QWidget* now, const QString& lost)
    {
        lost_ = lost;
        if (now != nullptr)
            drifted_ = true;
        const QPointer<QWidget> landed = now;
        QMetaObject::invokeMethod(
            this,
            [this, landed, to_nothing = now == nullptr] {
                if (to_nothing ? !window_.isActiveWindow() || QApplication::focusWidget() != nullptr
                               : window_.focusWidget() != landed.data())
                    return;
                drifted_ = true;
                (void)go_home(lost_);
            },
            Qt::QueuedConnection);
    }

    QWidget& window_;
    QPointer<QWidget> content_;
    std::function<QWidget*()> home_;
    QPointer<QWidget> held_;
    QString held_name_;
    // The name of the control whose loss of the focus is the drift.
    QString lost_;
    // The focus was lost to a place nobody chose, and has not been brought home yet.
    bool drifted_ = false;
    // The player's Tab put the focus on the control that holds it (or on the one it replaced).
    bool placed_by_keys_ = false;
    bool handing_to_twin_ = false;
};

FocusHome* home_of(QWidget& window)
{
    return window.findChild<FocusHome*>(QString::fromLatin1(home_name), Qt::FindDirectChildrenOnly);
}

// The control a press on `widget` acts on: itself or the nearest one holding it that is a button or takes the focus
// (a list, a field, a row), unless that is disabled; null when nothing there acts on a click.
QWidget* pressed_control(QWidget* widget)
{
    for (; widget != nullptr; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (qobject_cast<QAbstractButton*>(widget) != nullptr || widget->focusPolicy() != Qt::NoFocus)
            return widget->isEnabled() ? widget : nullptr;
    return nullptr;
}

// Sends the focus home at a press on a control that does not take it on a click (a chip, a switch, a header, a title
// bar's button, a menu's opener), which would leave it on whatever held it before, a button a stray Space presses.
// Before the control acts: a dialog it opens gives the focus back to the home.
class PressedControls final : public QObject {
public:
    using QObject::QObject;

    static void watch()
    {
        static const bool watched = [] {
            qApp->installEventFilter(new PressedControls(qApp));
            return true;
        }();
        (void)watched;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            if (auto* home = home_of(*static_cast<QWidget*>(watched)->window()))
                home->focused_in(static_cast<const QFocusEvent*>(event)->reason());
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        // A press a widget leaves unused goes on to its parent: one press, one decision.
        const auto stamp = static_cast<const QInputEvent*>(event)->timestamp();
        if (event == last_press_ && stamp == last_stamp_)
            return QObject::eventFilter(watched, event);
        last_press_ = event;
        last_stamp_ = stamp;
        auto* control = pressed_control(static_cast<QWidget*>(watched));
        if (control != nullptr && (control->focusPolicy() & Qt::ClickFocus) == 0)
            if (auto* home = home_of(*control->window()))
                home->pressed_without_focus(*control);
        return QObject::eventFilter(watched, event);
    }

private:
    const QEvent* last_press_ = nullptr;
    quint64 last_stamp_ = 0;
};

} // namespace

void set_focus_home(QWidget& content, std::function<QWidget*()> home)
{
    PressedControls::watch();
    delete home_of(*content.window());
    new FocusHome(content, std::move(home));
}

bool focus_home(QWidget& window)
{
    auto* home = home_of(*window.window());
    return home != nullptr && home->go_back_or_home();
}

} // namespace corvel::ui
