#pragma once

#include <string>

namespace corvel_core {

// One write found cut off, and what was done about it.
struct RecoveredWrite {
    enum class Outcome {
        restored,   // the file holds its bytes from before the write again (or, created by it, is gone)
        untouched,  // the write had not started on the file: only its journal was left
        superseded, // another file stands there since: it was left as it is
        set_aside,  // the file was rewritten in place since: it was left as it is, and its journal set aside
        failed,     // the old bytes could not be put back; the journal stays for the next try
    };
    std::string path; // the settings file, as text
    Outcome outcome;
    std::string detail; // for `failed`, the platform's text; for `set_aside`, the journal's new path
    bool operator==(const RecoveredWrite&) const = default;
};

} // namespace corvel_core
