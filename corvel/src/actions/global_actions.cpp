#include "actions/global_actions.hpp"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QWidget>

namespace corvel::actions {
namespace {

// Gives every top-level window the Quit binding as it is shown. A binding held by one window alone is dead while a
// modal dialog, or a window the program did not build itself (a file prompt), has the focus: Qt lets an
// application-wide shortcut fire only through a widget that no modal window blocks.
class QuitOnEveryWindow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (carries_window_bindings(*widget) && !widget->actions().contains(&quit_action()))
                widget->addAction(&quit_action());
        }
        return false;
    }

private:
    // Popups (menus, popovers, completer lists) and tooltips take no actions: a menu would list Quit as an item.
    // While one is open, the window under it still holds the binding.
    static bool carries_window_bindings(const QWidget& widget)
    {
        if (!widget.isWindow())
            return false;
        const auto type = widget.windowType();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
    }
};

} // namespace

QAction& quit_action()
{
    static QAction* action = [] {
        auto* quit = new QAction(QStringLiteral("Quit Corvel"), qApp);
        quit->setObjectName(QString::fromUtf8(QUIT_ACTION.data(), static_cast<qsizetype>(QUIT_ACTION.size())));
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        quit->setShortcutContext(Qt::ApplicationShortcut);
        quit->setMenuRole(QAction::NoRole);
        // exit(), not quit(): Qt 6's quit() first asks every window to close, and one that refuses (an editor
        // with unsaved changes, the update dialog while it installs) would cancel it. Quit asks nothing.
        QObject::connect(
            quit, &QAction::triggered, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return quit;
    }();
    return *action;
}

void install_quit_rules()
{
    static auto* bindings = [] {
        auto* filter = new QuitOnEveryWindow(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    (void)bindings;
    (void)quit_action();
    QApplication::setQuitOnLastWindowClosed(true);
}

QMenuBar* create_application_menu()
{
    // Parentless, so that on platforms with a global menu it becomes the application's; elsewhere it is not shown.
    auto* bar = new QMenuBar(nullptr);
    auto* menu = bar->addMenu(QStringLiteral("Corvel"));
    menu->addAction(&quit_action());
    return bar;
}

} // namespace corvel::actions
