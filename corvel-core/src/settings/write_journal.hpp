#pragma once

// The journal beside a game file being written: its old bytes, made durable before the first byte of the write, so
// that a write cut off by a kill or a power loss can be undone. Used by the guarded writer and the scan's recovery.

#include <corvel_core/settings/settings_writer.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace corvel_core::write_journal {

// ".<name>.corvel-journal" and ".<name>.corvel-lock" beside the file.
std::filesystem::path journal_path(const std::filesystem::path& target);
std::filesystem::path lock_path(const std::filesystem::path& target);

// ".<name>.corvel-journal.claimed": the journal of `target` once the recovery has taken it to act on the file.
std::filesystem::path claimed_journal_path(const std::filesystem::path& target);

// Whether a journal of `target`, claimed or not, stands beside it.
bool has_journal(const std::filesystem::path& target);

// The settings file whose journal (claimed or not) or lock file this is, or absent when the name is neither's.
std::optional<std::filesystem::path> target_of(const std::filesystem::path& journal_or_lock);

// Writes the journal of `target`, which holds `previous` and the `bytes` about to be written, and flushes it and its
// folder to the disk; made anew without following a link at its name, and removed again when it cannot be made
// complete. Error: the platform's text.
Result<void> write(const std::filesystem::path& target, const PreviousContent& previous,
                   std::span<const std::uint8_t> bytes);

// Removes the journal of `target` and flushes the folder, so that a finished write is not undone after a power loss.
// Error: the platform's text.
Result<void> remove(const std::filesystem::path& target);

// Puts back what the journal of `target` holds, while its lock is held, and removes the journal; empty when there is
// none. A file that holds more than the cut-off write could have left is not touched: its journal is set aside as
// "<journal>.broken-<unix seconds>", as is, unread, a journal that another user owns. The journal is claimed (moved to
// its claimed name) before the file is touched and set aside when it cannot be removed afterwards, so that it is
// never acted on twice; a claimed journal, left by a recovery cut off while it put the file back, is acted on first.
// One entry per journal found, the claimed one first.
std::vector<RecoveredWrite> recover(const std::filesystem::path& target);

// Writes `bytes` over the open file from its start, cuts it to their length and flushes it to the disk.
Result<void> overwrite_open_file(std::FILE* file, std::span<const std::uint8_t> bytes);

} // namespace corvel_core::write_journal
