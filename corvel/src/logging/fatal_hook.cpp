#include "logging/fatal_hook.hpp"

#include "logging/logging.hpp"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <exception>
#include <string>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define CORVEL_HAS_BACKTRACE 1
#endif

namespace corvel::logging {
namespace {

QtMessageHandler previous_qt_handler = nullptr;

bool backtrace_enabled()
{
    const char* value = std::getenv(BACKTRACE_VARIABLE);
    return value != nullptr && (std::string_view(value) == "1" || std::string_view(value) == "full");
}

std::string stack_trace()
{
    std::string trace;
#ifdef CORVEL_HAS_BACKTRACE
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, count);
    if (symbols == nullptr)
        return trace;
    for (int i = 0; i < count; ++i) {
        if (!trace.empty())
            trace += '\n';
        trace += symbols[i];
    }
    std::free(symbols);
#endif
    return trace;
}

[[noreturn]] void on_terminate()
{
    std::string description = "terminate called";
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
    const auto trace = backtrace_enabled() ? stack_trace() : std::string();
    if (trace.empty())
        logger(LOGGING_TARGET)->error("{}", description);
    else
        logger(LOGGING_TARGET)->error("{}\n{}", description, trace);
}

void install_fatal_hook()
{
    std::set_terminate(on_terminate);
    previous_qt_handler = qInstallMessageHandler(on_qt_message);
}

} // namespace corvel::logging
