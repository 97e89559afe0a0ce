#pragma once

// What the recovery does about a journal left beside a game file, decided from the journal and the file as it is now
// alone, so that every case can be judged without a file.

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvel_core::write_journal {

// A journal as read back: the file the write was made on and what it held, and what the write was to leave.
struct Journal {
    bool existed = false;
    platform::FileStamp identity; // device, file and birth time only
    TimePoint written;
    std::vector<std::uint8_t> old_bytes; // empty when no file was there
    // What the write was to leave; absent in a journal of the first kind whose file was there.
    std::optional<std::vector<std::uint8_t>> new_bytes;
};

// The journal's file as it is now.
struct FileNow {
    std::optional<platform::FileStamp> stamp; // absent when nothing is there
    bool plain_file = false;                  // a plain file, not a link, folder or anything else
    // What it holds, read only when needs_file_bytes says so; an error when it could not be read.
    Result<std::vector<std::uint8_t>> bytes = std::vector<std::uint8_t>();
};

enum class RecoveryStep {
    untouched,   // the write had not touched the file: only the journal goes
    superseded,  // another file stands there since: it stays as it is, the journal goes
    remove_file, // the write was to create the file: what it left of it goes
    put_back,    // the file holds what the cut-off write left: its old bytes go back
    set_aside,   // the file was rewritten in place since: it stays as it is, the journal is kept aside
    unreadable,  // the file the write was made on could not be read: nothing is done
};

// Whether recovery_step needs the file's bytes: only while the file the write was made on (or a file where it was
// to create one) is there.
bool needs_file_bytes(const Journal& journal, const std::optional<platform::FileStamp>& now);

// What to do about `journal`, given its file as it is now.
RecoveryStep recovery_step(const Journal& journal, const FileNow& file);

} // namespace corvel_core::write_journal
