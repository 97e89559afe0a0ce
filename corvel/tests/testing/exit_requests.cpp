#include "corvel/tests/testing/exit_requests.hpp"

#include <QCoreApplication>
#include <QEventLoop>

namespace corvel::testing {
namespace {

constexpr int PROBE_ENDED = 7101;

} // namespace

bool take_exit_request()
{
    {
        // An exit delivered earlier ends the probe at once; one queued before the probe's own end ends it first (the
        // probe's end, delivered in the same batch, then leaves it as it is).
        QEventLoop probe;
        QMetaObject::invokeMethod(
            &probe,
            [&probe] {
                if (probe.isRunning())
                    probe.exit(PROBE_ENDED);
            },
            Qt::QueuedConnection);
        if (probe.exec() == PROBE_ENDED)
            return false;
    }
    // Only the application's own loop clears a delivered exit, on its way out; it runs until an exit of ours.
    bool ours = false;
    QMetaObject::invokeMethod(
        qApp,
        [&ours] {
            ours = true;
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    while (!ours)
        (void)QCoreApplication::exec();
    return true;
}

} // namespace corvel::testing
