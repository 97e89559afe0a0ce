/*
 * Saves in two independent steps: the naming pattern goes to the settings on the calling thread,
 * then the groups go to the account file in a write job. The job owns all its inputs, and its
 * callback reports the outcome on the view.
 */
#include "drone_groups/save_drone_groups.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_view/own_file_places.hpp"
#include "main_view/section_save_report.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/sections/name_pattern.hpp>
#include <corvel_core/support/platform.hpp>

#include <optional>

namespace corvel::drone_groups {

void save_drone_groups_action(main_view::MainView& view, DroneGroupsRequest request)
{
    // Read before the job starts, so the worker needs no access to the store.
    const bool auto_backup = view.store().config().auto_backup;
    std::optional<std::string> stored;
    // The default is kept as an empty optional, so a file opened later takes whatever
    // DEFAULT_NAME_PATTERN is then.
    if (request.pattern != corvel_core::DEFAULT_NAME_PATTERN)
        stored = request.pattern;
    if (const auto written = view.store().set_drone_group_pattern(std::move(stored)); !written)
        ui::toast_error(
            view, translate("toast.updateSettingFailed"),
            ui::failure_text(main_view::settings_file_place(view.store()), QString::fromStdString(written.error())));
    // Count and place are taken before the job's captures move `ticked` out of the request; a
    // count made afterwards would come from a moved-from set.
    const auto count = request.ticked.size();
    const auto place = QString::fromStdString(request.path);
    tasks::run_write_job(
        view,
        [path = corvel_core::platform::path_from_text(request.path), ticked = std::move(request.ticked),
         pattern = std::move(request.pattern),
         auto_backup] { return corvel_core::write_drone_groups(path, ticked, pattern, auto_backup); },
        [place, count](main_view::MainView& done_view, corvel_core::Result<void> saved) {
            main_view::report_section_save(done_view, saved, place, "toast.droneGroupsSaved",
                                           "toast.droneGroupsSavedDesc", count, "toast.droneGroupsSaveFailed");
        });
}

} // namespace corvel::drone_groups
