/*
 * Sends std::terminate and Qt fatal messages through log_panic, which writes the record and
 * returns; ending the process is left to the callers. Qt messages of other types pass straight on
 * to the handler that was installed before.
 */
#include "logging/fatal_hook.hpp"

#include "logging/logging.hpp"
#include "os/stack_trace.hpp"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <exception>
#include <string>

namespace corvel::logging {
namespace {

QtMessageHandler previous_qt_handler = nullptr;

bool backtrace_enabled()
{
    const char* value = std::getenv(BACKTRACE_VARIABLE);
    return value != nullptr && (std::string_view(value) == "1" || std::string_view(value) == "full");
}

[[noreturn]] void on_terminate()
{
    std::string description = "terminate called";
    // Null when terminate was reached without an exception in flight, such as by destroying a
    // joinable thread; the description then stays "terminate called".
    if (const auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        }
        catch (const std::exception& error) {
            description += ": uncaught exception: ";
            description += error.what();
        }
        catch (...) {
            description += ": uncaught exception of unknown type";
        }
    }
    log_panic(description);
    // A terminate handler must not return.
    std::abort();
}

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::string description;
        if (context.file != nullptr)
            description = std::string(context.file) + ":" + std::to_string(context.line) + ": ";
        description += message.toStdString();
        log_panic(description);
    }
    if (previous_qt_handler != nullptr)
        previous_qt_handler(type, context, message);
}

} // namespace

void log_panic(std::string_view description)
{
    const auto trace = backtrace_enabled() ? os::stack_trace() : std::string();
    if (trace.empty())
        logger(LOGGING_TARGET)->error("{}", description);
    else
        logger(LOGGING_TARGET)->error("{}\n{}", description, trace);
}

void install_fatal_hook()
{
    std::set_terminate(on_terminate);
    // Install once: a second call would get on_qt_message back as the previous handler, which
    // would then call itself without end.
    previous_qt_handler = qInstallMessageHandler(on_qt_message);
}

} // namespace corvel::logging
