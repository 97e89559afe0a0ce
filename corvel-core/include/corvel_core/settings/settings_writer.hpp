#pragma once

// The one way a game settings file is written: in place, so the file keeps its identity for the game; guarded, so a
// write that fails midway never leaves the file cut short without saying so; journalled, so a write cut off by a
// kill or a power loss is undone at the next scan; locked, so two Corvel processes never write one file at once;
// and checked, so a file that the game saved or removed since it was read is left as the game left it.
//
// Beside a file being written lie ".<name>.corvel-journal" (its old and its new bytes) and ".<name>.corvel-lock"; no
// settings, backup or export rule takes such names for its own, nor those of journals being acted on
// (".<name>.corvel-journal.claimed") or set aside (".<name>.corvel-journal.broken-<unix seconds>").

#include <corvel_core/settings/recovered_write.hpp>
#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/support/result.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvel_core {

// What a file held when it was read, to be overwritten: its bytes (absent when no file was there) and its stamp.
struct PreviousContent {
    std::optional<std::vector<std::uint8_t>> bytes;
    platform::FileStamp stamp{}; // of the file the bytes came from
    bool operator==(const PreviousContent&) const = default;
};

// What the file holds now, to hand to write_settings_file; bytes absent when nothing is there. Error: the platform's
// text when something is there that cannot be read. Writes nothing.
Result<PreviousContent> read_previous_content(const std::filesystem::path& path);

namespace write_reasons {
inline constexpr std::string_view changed = "the file changed on disk since it was read; it was left as it is";
inline constexpr std::string_view removed = "the file was removed since it was read; it was not created again";
inline constexpr std::string_view reserved = "the name is kept for Corvel's journal and lock files";
inline constexpr std::string_view foreign_journal =
    "a journal that another user made stands beside the file and could not be set aside";
} // namespace write_reasons

// A write that did not take place.
struct WriteFailure {
    std::string reason;        // the platform's text of the failed step, or one of write_reasons
    bool restored;             // the file holds what it held before the call (or, when it had none, is gone again)
    bool changed = false;      // someone else changed or removed the file since `previous` was read; it was not touched
    bool before_write = false; // the caller's step before the write failed: `reason` is its own text

    // "Failed to write settings file: {reason}", or the reason alone for a failed step before the write.
    std::string message() const;
};

// Overwrites the file in place with `bytes` (creating it when `previous` says there was none) and succeeds only once
// they have been flushed to the storage device. Before the first byte, the old bytes are made durable in the journal
// beside the file, which goes once the write is through. Refused, untouched, when the file is no longer the one
// `previous` was read from (another file renamed over it, changed, removed, or created where none was), and when it
// is named as a journal or lock file is, or while a journal of another user that could not be set aside stands beside
// it (write_reasons::foreign_journal). On any other failure the previous content is put back; `restored` says
// whether that worked (when not, the journal stays for the next scan to put back). `before_write`, when given, runs
// over a file that is there once its lock is held and it is found to be the one read, right before the write: a
// backup made there stands only for a write that goes ahead, never for a file left as it was because another process
// held it or the game changed it. Its failure leaves the file untouched, with its text as the reason.
using BeforeWrite = std::function<Result<void>()>;
std::expected<void, WriteFailure> write_settings_file(const std::filesystem::path& path,
                                                      std::span<const std::uint8_t> bytes,
                                                      const PreviousContent& previous,
                                                      const BeforeWrite& before_write = {});

// How long the scan waits in all for writes that hold files' locks before it leaves those files for the next scan: a
// write takes well under a second, so a holder past this has stalled or hangs.
inline constexpr std::chrono::milliseconds recovery_lock_wait{3000};

// Puts back the old bytes of every write cut off in `folder` (whose journal is still there and whose lock comes free
// in time: the waits for locks take at most `lock_wait` in all, however many are held) and removes its journal and the
// lock files such writes left; removes what stands at a lock file's name and is no file. Only a journal of this user is
// acted on, and only once it has been claimed (moved to a name still known as its file's journal), so that one that
// cannot be removed afterwards is set aside, never acted on twice, and a put-back cut off midway is done again by the
// next scan. What was found, in name order; nothing when the folder holds none or cannot be listed.
std::vector<RecoveredWrite> recover_interrupted_writes(const std::filesystem::path& folder,
                                                       std::chrono::milliseconds lock_wait = recovery_lock_wait);

} // namespace corvel_core
