#include "os/termination.hpp"

#include <QCoreApplication>
#include <QObject>

#include <utility>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <windows.h>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace corvel::os {
namespace {

struct Handlers {
    std::function<void()> quit;
    std::function<void()> finish_writes;
};

Handlers& handlers()
{
    static Handlers instance;
    return instance;
}

#ifdef Q_OS_WIN

// From any thread: the UI thread runs the quit when it next handles events.
void post_quit()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (handlers().quit)
                handlers().quit();
        },
        Qt::QueuedConnection);
}

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI on_console_event(DWORD event)
{
    post_quit();
    // After a close, log-off or shut-down event the process ends when this returns, quit or not.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        handlers().finish_writes();
    return TRUE;
}

// Windows ends the process soon after the window procedure returns from WM_ENDSESSION, so the writes are finished
// inside it; the UI thread is blocked meanwhile, which starts no new write.
class SessionEndFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_ENDSESSION && msg->wParam != 0) {
            post_quit();
            handlers().finish_writes();
        }
        return false;
    }
};

void route_system_requests()
{
    SetConsoleCtrlHandler(on_console_event, TRUE);
    static SessionEndFilter filter;
    qApp->installNativeEventFilter(&filter);
}

#else

// The signal handler's only safe move: one byte into a socket the UI thread watches.
int signal_socket[2] = {-1, -1};

extern "C" void on_termination_signal(int)
{
    const auto saved = errno;
    const char byte = 1;
    // A full socket already holds a request; losing this one changes nothing.
    (void)!::write(signal_socket[1], &byte, 1);
    errno = saved;
}

void route_system_requests()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_socket) != 0)
        return;
    ::fcntl(signal_socket[0], F_SETFL, O_NONBLOCK);
    ::fcntl(signal_socket[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signal_socket[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[64];
        while (::read(signal_socket[0], bytes, sizeof bytes) > 0) {
        }
        if (handlers().quit)
            handlers().quit();
    });
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

#endif

} // namespace

void route_termination_requests(std::function<void()> quit, std::function<void()> finish_writes)
{
    handlers() = Handlers{std::move(quit), std::move(finish_writes)};
    route_system_requests();
}

} // namespace corvel::os
