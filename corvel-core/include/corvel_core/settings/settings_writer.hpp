#pragma once

// The one way a game settings file is written: in place, so the file keeps its identity for the game, and guarded,
// so a write that fails midway never leaves the file cut short without saying so.

#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvel_core {

// What a file held before it is overwritten: its bytes, or absent when no file was there.
using PreviousContent = std::optional<std::vector<std::uint8_t>>;

// What the file holds now, to hand to write_settings_file; absent when nothing is there. Error: the platform's
// text when something is there that cannot be read. Writes nothing.
Result<PreviousContent> read_previous_content(const std::filesystem::path& path);

// A write that did not take place.
struct WriteFailure {
    std::string reason; // the platform's text of the failed step
    bool restored;      // the file holds `previous` again (or, when it had none, is gone again)

    // "Failed to write settings file: {reason}".
    std::string message() const;
};

// Overwrites the file in place with `bytes` (creating it when absent) and succeeds only once they have been flushed
// to the storage device. On any failure the previous content is put back and flushed the same way (a file that was
// not there is removed again); `restored` says whether that worked.
std::expected<void, WriteFailure> write_settings_file(const std::filesystem::path& path,
                                                      std::span<const std::uint8_t> bytes,
                                                      const PreviousContent& previous);

} // namespace corvel_core
