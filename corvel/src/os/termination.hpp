#pragma once

#include <functional>

namespace corvel::os {

// Makes the system's requests to end the program take the way out that Quit takes. SIGTERM, SIGINT and SIGHUP (on
// Windows the console's Ctrl+C, Ctrl+Break, close, log-off and shut-down events) call `quit` on the UI thread;
// where the system ends the process as soon as it has told it (the end of the Windows session, a closed console),
// `finish_writes` is called first and blocks until every started write has ended. Later requests while the program
// is already on its way out change nothing. Call once, on the UI thread, once the application object exists.
void route_termination_requests(std::function<void()> quit, std::function<void()> finish_writes);

} // namespace corvel::os
