/*
 * Writes drone groups or confirmations to a settings file through a write job, then shows a toast
 * with the outcome and refreshes the store. Each action first gathers what the job needs as
 * values, so the job itself uses neither the view nor the store. The job's result reaches a
 * completion callback, which passes it to report_save with the view it is given.
 */
#include "main_view/section_saves.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/sections/name_pattern.hpp>
#include <corvel_core/support/platform.hpp>

#include <optional>

namespace corvel::main_view {
namespace {

// The one toast a section save ends in, then the rescan.
void report_save(MainView& view, const corvel_core::Result<void>& saved, const char* done_title,
                 const char* done_message, std::size_t count, const char* failed_title)
{
    // The count goes only into the success message; a failure shows the library's error text
    // instead.
    if (saved)
        ui::toast(view, translate(done_title), translate(done_message, {{"count", QString::number(count)}}));
    else
        ui::toast_error(view, translate(failed_title), QString::fromStdString(saved.error()));
    view.store().refresh();
}

} // namespace

void save_drone_groups_action(MainView& view, DroneGroupsRequest request)
{
    // Read now and captured by value: the job keeps the setting as it was when the save was asked
    // for.
    const bool auto_backup = view.store().config().auto_backup;
    std::optional<std::string> stored;
    // The default pattern is stored as an absent value, not as its text. The copy is taken here
    // because request.pattern is moved into the job below.
    if (request.pattern != corvel_core::DEFAULT_NAME_PATTERN)
        stored = request.pattern;
    // A failure to store the pattern is reported but does not stop the save: the groups are still
    // written with the requested pattern, so two toasts can follow one request.
    if (const auto written = view.store().set_drone_group_pattern(std::move(stored)); !written)
        ui::toast_error(view, translate("toast.updateSettingFailed"), QString::fromStdString(written.error()));
    // Counted before the capture below moves the list away; the callback needs the number after
    // the request is gone.
    const auto count = request.ticked.size();
    tasks::run_write_job(
        view,
        [path = corvel_core::platform::path_from_text(request.path), ticked = std::move(request.ticked),
         pattern = std::move(request.pattern),
         auto_backup] { return corvel_core::write_drone_groups(path, ticked, pattern, auto_backup); },
        [count](MainView& done_view, corvel_core::Result<void> saved) {
            report_save(done_view, saved, "toast.droneGroupsSaved", "toast.droneGroupsSavedDesc", count,
                        "toast.droneGroupsSaveFailed");
        });
}

void save_confirmations_action(MainView& view, ConfirmationsRequest request)
{
    const bool auto_backup = view.store().config().auto_backup;
    // Taken before the move, as for the drone groups.
    const auto count = request.suppressed.size();
    tasks::run_write_job(
        view,
        [path = corvel_core::platform::path_from_text(request.path), suppressed = std::move(request.suppressed),
         auto_backup] { return corvel_core::write_confirmations(path, suppressed, auto_backup); },
        [count](MainView& done_view, corvel_core::Result<void> saved) {
            report_save(done_view, saved, "toast.confirmationsSaved", "toast.confirmationsSavedDesc", count,
                        "toast.confirmationsSaveFailed");
        });
}

} // namespace corvel::main_view
