/*
 * Runs a table of interrupted writes through the recovery decision, which weighs what a journal
 * recorded against the file as it stands now. Nothing touches the disk: stamps, contents and read
 * errors are all made up in memory. Each row is first asked whether the file's bytes are needed at
 * all, then gets its decision with the bytes supplied only if they were.
 */
#include "settings/journal_recovery.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using corvel_core::platform::FileStamp;
using corvel_core::write_journal::FileNow;
using corvel_core::write_journal::Journal;
using corvel_core::write_journal::needs_file_bytes;
using corvel_core::write_journal::recovery_step;
using corvel_core::write_journal::RecoveryStep;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// The device is the same for every stamp, so two of them differ only by file number or birth time.
FileStamp stamp(std::uint64_t file, std::int64_t born)
{
    FileStamp stamp;
    stamp.device = 1;
    stamp.file = file;
    stamp.born = born;
    return stamp;
}

const FileStamp the_file = stamp(10, 100);
const FileStamp another_file = stamp(11, 100);
// The same file number, made anew since (another birth time).
const FileStamp a_new_file_at_its_number = stamp(10, 200);

// Without new_bytes the journal's optional stays unset, which is different from a write whose new
// content is empty.
Journal overwrite(std::string_view old_bytes, std::optional<std::string_view> new_bytes)
{
    Journal journal;
    journal.existed = true;
    journal.identity = the_file;
    journal.old_bytes = bytes_of(old_bytes);
    if (new_bytes)
        journal.new_bytes = bytes_of(*new_bytes);
    return journal;
}

// Leaves existed, identity and old_bytes at their defaults: there was no earlier file to describe,
// so only the content can link a file found later to this write.
Journal creation(std::string_view new_bytes)
{
    Journal journal;
    journal.new_bytes = bytes_of(new_bytes);
    return journal;
}

struct Case {
    const char* name;
    Journal journal;
    std::optional<FileStamp> stamp;
    bool plain_file;
    // Holds either the content or a read error, so an unreadable file is a row like the others.
    corvel_core::Result<Bytes> bytes; // only handed over when the step needs them
    bool reads_bytes;
    RecoveryStep step;
};

TEST(JournalRecoveryStep, DecidesFromTheJournalAndTheFileAsItIsNow)
{
    const auto unreadable = std::unexpected(std::string("Permission denied"));
    const Bytes none;
    // For an overwrite of the same file, each byte must be the old or the new one at its position:
    // "bbaa" between "aaaa" and "bbbb" is put back, while "bbca" is set aside for its 'c'. Past
    // the old end a zero is accepted too. The length must also fit: 2 bytes are too few when the
    // old content has 4 and the new 3. For a creation, the file is removed only if it is a plain
    // file holding a beginning of the new bytes, the empty one included.
    const std::vector<Case> cases = {
        // A write that was to create the file.
        {"created, nothing there", creation("new"), std::nullopt, false, none, false, RecoveryStep::untouched},
        {"created, its start left", creation("new bytes"), the_file, true, bytes_of("new"), true,
         RecoveryStep::remove_file},
        {"created, left whole", creation("new"), the_file, true, bytes_of("new"), true, RecoveryStep::remove_file},
        {"created, left empty", creation("new"), the_file, true, none, true, RecoveryStep::remove_file},
        {"created, another file made since", creation("new"), the_file, true, bytes_of("game"), true,
         RecoveryStep::superseded},
        {"created, longer than it would be", creation("new"), the_file, true, bytes_of("news"), true,
         RecoveryStep::superseded},
        {"created, a link to its bytes", creation("new"), the_file, false, bytes_of("new"), true,
         RecoveryStep::superseded},
        {"created, unreadable", creation("new"), the_file, true, unreadable, true, RecoveryStep::superseded},
        // A write over a file that was there.
        {"overwrite, file gone", overwrite("old", "new"), std::nullopt, false, none, false, RecoveryStep::superseded},
        {"overwrite, another file there", overwrite("old", "new"), another_file, true, none, false,
         RecoveryStep::superseded},
        {"overwrite, a new file at its number", overwrite("old", "new"), a_new_file_at_its_number, true, none, false,
         RecoveryStep::superseded},
        {"overwrite, unreadable", overwrite("old", "new"), the_file, true, unreadable, true, RecoveryStep::unreadable},
        {"overwrite, not started", overwrite("old", "new"), the_file, true, bytes_of("old"), true,
         RecoveryStep::untouched},
        {"overwrite, done but not cut", overwrite("old bytes", "new"), the_file, true, bytes_of("new bytes"), true,
         RecoveryStep::put_back},
        {"overwrite, done whole", overwrite("old bytes", "new"), the_file, true, bytes_of("new"), true,
         RecoveryStep::put_back},
        {"overwrite, halfway", overwrite("aaaa", "bbbb"), the_file, true, bytes_of("bbaa"), true,
         RecoveryStep::put_back},
        {"overwrite, grown with zeros a power loss left", overwrite("ab", "cdef"), the_file, true,
         Bytes{'c', 'd', 0, 0}, true, RecoveryStep::put_back},
        {"overwrite, grown with bytes neither wrote", overwrite("ab", "cdef"), the_file, true, bytes_of("cdxf"), true,
         RecoveryStep::set_aside},
        {"overwrite, a byte neither old nor new", overwrite("aaaa", "bbbb"), the_file, true, bytes_of("bbca"), true,
         RecoveryStep::set_aside},
        {"overwrite, shorter than both", overwrite("aaaa", "bbb"), the_file, true, bytes_of("bb"), true,
         RecoveryStep::set_aside},
        {"overwrite, longer than both", overwrite("aaa", "bbbb"), the_file, true, bytes_of("bbbbb"), true,
         RecoveryStep::set_aside},
        // A journal of the first kind, which lacks the new bytes, tells only the old bytes from any others.
        {"first kind, not started", overwrite("old", std::nullopt), the_file, true, bytes_of("old"), true,
         RecoveryStep::untouched},
        {"first kind, rewritten", overwrite("old", std::nullopt), the_file, true, bytes_of("olx"), true,
         RecoveryStep::set_aside},
    };
    for (const auto& c : cases) {
        // Adds the row's name to any failure below, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        // A missing file, or an overwrite whose file has another identity, is settled by the stamp
        // alone. A creation journal has no identity to compare, so any file found there has to be
        // read.
        EXPECT_EQ(needs_file_bytes(c.journal, c.stamp), c.reads_bytes);
        // In rows that need no bytes, the other fields keep their defaults, so the decision has to
        // come out right without them.
        FileNow file{c.stamp};
        if (c.reads_bytes) {
            file.plain_file = c.plain_file;
            file.bytes = c.bytes;
        }
        // The same read error leads to different steps: an overwrite reports the file as
        // unreadable, while a creation counts it as superseded and leaves it alone.
        EXPECT_EQ(recovery_step(c.journal, file), c.step);
    }
}

} // namespace
