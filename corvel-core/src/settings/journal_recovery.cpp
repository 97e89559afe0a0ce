#include "settings/journal_recovery.hpp"

#include <algorithm>
#include <span>

namespace corvel_core::write_journal {
namespace {

// Whether the file could hold `now` because of the cut-off write alone: it writes the new bytes from the start over
// the old ones, then cuts the file to their length, so its length lies between the two, and each byte is the old or
// the new one at its offset; where the file grew past its old length, a power loss may also have left zero bytes.
bool left_by_the_write(std::span<const std::uint8_t> now, std::span<const std::uint8_t> old_bytes,
                       std::span<const std::uint8_t> new_bytes)
{
    if (now.size() < std::min(old_bytes.size(), new_bytes.size()) ||
        now.size() > std::max(old_bytes.size(), new_bytes.size()))
        return false;
    for (std::size_t at = 0; at < now.size(); ++at) {
        const bool as_new = at < new_bytes.size() && now[at] == new_bytes[at];
        const bool as_old = at < old_bytes.size() ? now[at] == old_bytes[at] : now[at] == 0;
        if (!as_new && !as_old)
            return false;
    }
    return true;
}

// The write was to create the file: the plain file it left (a start of its new bytes) goes; anything else, such as a
// file the game made after the write was cut off, was made by someone else.
RecoveryStep step_for_created(const Journal& journal, const FileNow& file)
{
    if (!file.stamp)
        return RecoveryStep::untouched;
    const auto& left = file.bytes;
    // Only a journal of the first kind whose file was there lacks the new bytes.
    const auto& created = *journal.new_bytes; // NOLINT(bugprone-unchecked-optional-access)
    const bool left_here = file.plain_file && left && left->size() <= created.size() &&
                           std::equal(left->begin(), left->end(), created.begin());
    return left_here ? RecoveryStep::remove_file : RecoveryStep::superseded;
}

} // namespace

bool needs_file_bytes(const Journal& journal, const std::optional<platform::FileStamp>& now)
{
    return now && (!journal.existed || now->same_file(journal.identity));
}

RecoveryStep recovery_step(const Journal& journal, const FileNow& file)
{
    if (!journal.existed)
        return step_for_created(journal, file);
    if (!needs_file_bytes(journal, file.stamp))
        return RecoveryStep::superseded;
    if (!file.bytes)
        return RecoveryStep::unreadable;
    if (*file.bytes == journal.old_bytes)
        return RecoveryStep::untouched;
    // Rewritten in place since the write was cut off (an editor, a sync tool): the newer bytes stay, and the journal
    // is kept aside, where the old ones can still be found. A journal of the first kind does not hold the new bytes,
    // so it cannot tell a file the write left from one rewritten since. A put-back cut off midway left each byte old
    // or new too: it passes, and is done again whole.
    if (!journal.new_bytes || !left_by_the_write(*file.bytes, journal.old_bytes, *journal.new_bytes))
        return RecoveryStep::set_aside;
    return RecoveryStep::put_back;
}

} // namespace corvel_core::write_journal
