#include <corvel_core/copy/copy.hpp>

#include "copy/copy_targets.hpp"
#include "copy/target_run.hpp"

#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/lock_waits.hpp>
#include <corvel_core/support/platform.hpp>

#include <keelcodec/reader.hpp>

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace corvel_core {
namespace {

Result<CopyReport> copy_to_all(std::string_view source, std::span<const std::string> targets)
{
    const auto source_path = platform::exact_path_from_text(source);
    std::error_code error;
    if (!source_path || !std::filesystem::exists(std::filesystem::status(*source_path, error)) || error)
        return std::unexpected(std::string("Source file not found"));
    const TimePoint started = clock_now();
    // Read once: every target gets the same bytes, and a source that cannot be read writes no target.
    const auto bytes = read_file_bytes(*source_path);
    if (!bytes)
        return std::unexpected("Failed to read file: " + bytes.error());
    // A backup cut short or emptied would destroy every target it is copied over.
    if (const auto decoded =
            keelcodec::decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        !decoded)
        return std::unexpected("Backup file is damaged: " + decoded.error().message());

    auto planned = copy_paths(source, targets);
    const auto& paths = planned.paths;

    // Each target is read (what a failed write puts back), written and stamped in one go, side by side on the pool
    // when the targets are distinct files; their waits for locks share one wait.
    const OperationLockWait lock_wait;
    const auto outcomes =
        copy_to_targets(paths, started, [&](TargetRun& run, std::size_t index) -> Result<TargetOutcome> {
            auto previous = read_previous_content(paths[index]);
            if (!previous)
                return TargetOutcome{false, "Failed to read file: " + previous.error()};
            // A target the game saved or removed between this read and the write (which may wait for the file's
            // lock) is left as the game left it: its save would be replaced with no backup of it.
            const auto written = run.write(index, paths[index], *bytes, std::move(*previous));
            if (!written)
                return std::unexpected(written.error());
            return TargetOutcome{written->outcome == TargetRun::Outcome::written, written->reason};
        });
    if (!outcomes)
        return std::unexpected(outcomes.error());
    return copy_report(std::move(planned), *outcomes, targets);
}

} // namespace

Result<CopyReport> copy_settings_file(std::string_view source, std::span<const std::string> targets)
{
    try {
        return copy_to_all(source, targets);
    }
    catch (const std::exception& error) {
        // Out of memory, as a rule; the targets before were written whole and every later one is as it was.
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace corvel_core
