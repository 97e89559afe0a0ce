#pragma once

#include <corvel_core/copy/copy_report.hpp>
#include <corvel_core/support/result.hpp>

#include <span>
#include <string>
#include <string_view>

namespace corvel_core {

// Replaces every target (in list order) with the source's bytes, creating it when missing, and stamps each copy
// with the time the call began as its last-write time; makes no backup. A target naming the source path
// ('/' and '\' alike) is passed over; a target that cannot be read or written is skipped, left as it was, and
// reported with its reason, as selective_copy reports them; so is a target that the game saved or removed
// between its read and its write, which is left as the game left it. Errors, with nothing touched: "Source file not
// found", "Failed to read file: {}", "Backup file is damaged: {}" (the codec's text) when the source does not decode
// as a settings file; and "Failed to write settings file: {}" when a failed write could not be undone (that target
// may be damaged; later targets are not touched).
Result<CopyReport> copy_settings_file(std::string_view source, std::span<const std::string> targets);

} // namespace corvel_core
