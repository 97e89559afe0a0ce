#include "actions/global_actions.hpp"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QWidget>

namespace corvel::actions {

QAction& quit_action()
{
    static QAction* action = [] {
        auto* quit = new QAction(QStringLiteral("Quit Corvel"), qApp);
        quit->setObjectName(QString::fromUtf8(QUIT_ACTION.data(), static_cast<qsizetype>(QUIT_ACTION.size())));
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        quit->setShortcutContext(Qt::ApplicationShortcut);
        quit->setMenuRole(QAction::NoRole);
        QObject::connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return quit;
    }();
    return *action;
}

void attach_global_actions(QWidget& window)
{
    window.addAction(&quit_action());
}

void install_quit_rules()
{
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
