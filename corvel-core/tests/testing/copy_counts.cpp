/*
 * Runs a copy and keeps only how many targets it wrote: both functions forward their arguments
 * unchanged and pass the outcome through one helper, which returns the count or hands on the
 * copy's own error.
 */
#include "corvel-core/tests/testing/copy_counts.hpp"

#include <corvel_core/copy/copy.hpp>
#include <corvel_core/copy/selective_copy.hpp>

namespace corvel_core::testing {
namespace {

Result<std::uint64_t> written_of(const Result<CopyReport>& report)
{
    if (!report)
        return std::unexpected(report.error());
    // Reading through the result is valid here only because the error case has already returned.
    return report->written;
}

} // namespace

Result<std::uint64_t> selective_copy_count(std::string_view source, std::span<const std::string> targets,
                                           std::span<const std::string> keep_group_ids, bool auto_backup,
                                           const Progress& progress)
{
    return written_of(selective_copy(source, targets, keep_group_ids, auto_backup, progress));
}

Result<std::uint64_t> copy_settings_file_count(std::string_view source, std::span<const std::string> targets)
{
    return written_of(copy_settings_file(source, targets));
}

} // namespace corvel_core::testing
