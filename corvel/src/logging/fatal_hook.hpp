#pragma once

#include <string_view>

namespace corvel::logging {

// Reports fatal internal errors (an uncaught exception, a Qt fatal message) through the logger: one ERROR record
// under corvel::logging, with a stack trace when CORVEL_BACKTRACE is "1" or "full". The failure then runs its course.
void install_fatal_hook();

// The hook's report of one failure, described by where it happened and its message.
void log_panic(std::string_view description);

} // namespace corvel::logging
