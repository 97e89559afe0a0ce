#pragma once

namespace corvel::testing {

// Delivers everything queued so far; true when that asked the application to exit, or an exit was delivered already
// (Quit queues its exit). None is left behind: an exit delivered outside the application's own loop ends every event
// loop a later test starts, at once, until that loop has run. Call it where no event loop runs.
bool take_exit_request();

} // namespace corvel::testing
