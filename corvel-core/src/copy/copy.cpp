#include <corvel_core/copy/copy.hpp>

#include "copy/copy_targets.hpp"

#include <corvel_core/support/clock.hpp>
#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/platform.hpp>

#include <exception>
#include <filesystem>
#include <system_error>

namespace corvel_core {
namespace {

Result<std::uint64_t> copy_to_all(std::string_view source, std::span<const std::string> targets)
{
    const auto source_path = platform::exact_path_from_text(source);
    std::error_code error;
    if (!source_path || !std::filesystem::exists(std::filesystem::status(*source_path, error)) || error)
        return std::unexpected(std::string("Source file not found"));
    const TimePoint started = clock_now();
    // Read once: every target gets the same bytes, and a source that cannot be read writes no target.
    const auto bytes = read_file_bytes(*source_path);
    if (!bytes)
        return 0;

    std::uint64_t written = 0;
    for (const std::string& target : targets) {
        if (same_path_text(target, source))
            continue;
        // A target that names no file, or cannot be read, is skipped.
        const auto target_path_or = platform::exact_path_from_text(target);
        if (!target_path_or)
            continue;
        const std::filesystem::path& target_path = *target_path_or;
        const auto previous = read_previous_content(target_path);
        if (!previous)
            continue;
        if (auto copied = write_settings_file(target_path, *bytes, *previous); !copied) {
            // A target left as it was is only skipped; one that could not be put back must be told.
            if (copied.error().restored)
                continue;
            return std::unexpected(copied.error().message());
        }
        stamp_last_write_time(target_path, started);
        ++written;
    }
    return written;
}

} // namespace

Result<std::uint64_t> copy_settings_file(std::string_view source, std::span<const std::string> targets)
{
    try {
        return copy_to_all(source, targets);
    }
    catch (const std::exception& error) {
        // Out of memory, as a rule; the targets before were written whole and no later one is touched.
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace corvel_core
