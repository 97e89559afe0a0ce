#pragma once

#include <string>

namespace corvel_core {

// One write found cut off, or what else the scan found beside a game file, and what was done about it.
struct RecoveredWrite {
    enum class Outcome {
        restored,     // the file holds its bytes from before the write again (or, created by it, is gone)
        untouched,    // the write had not started on the file: only its journal was left
        superseded,   // another file stands there since: it was left as it is
        set_aside,    // the file was rewritten in place since: it was left as it is, and its journal set aside
        failed,       // the old bytes could not be put back, or the journal not taken away; it stays for the next try
        foreign,      // the journal belongs to another user: set aside without being read, the file left as it is
        foreign_kept, // the same, but the journal could not be moved: it stays, unread, and the file is not written
        busy,         // a write that still holds the file's lock after the wait: left for the next scan
        lock_cleared, // a link, folder or other entry that is no file stood at the lock's name: removed
        lock_kept,    // the same, but it could not be removed: every write of the file fails while it stands
    };
    std::string path; // the settings file, as text
    Outcome outcome;
    // For `failed`, `foreign_kept` and `lock_kept`, the platform's text; for `set_aside` and `foreign`, the journal's
    // new path; for `lock_cleared`, the path of what was removed.
    std::string detail;
    bool operator==(const RecoveredWrite&) const = default;
};

} // namespace corvel_core
