/*
 * Writes one switch's flag for an install folder in a write job, then shows a toast and refreshes
 * the store.
 */
#include "file_lists/bracket_text_action.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "os/path_text.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/prefs.hpp>

namespace corvel::file_lists {

void set_bracket_text_action(main_view::MainView& view, const std::filesystem::path& install_folder, bool on)
{
    // The folder and the flag are captured by value, as the job can outlive this call. The result
    // does not say which state was written, so the flag is captured again for the toast.
    tasks::run_write_job(
        view, [install_folder, on] { return corvel_core::set_prefs_flag(install_folder, on); },
        [on](main_view::MainView& done, corvel_core::PathResult<void> written) {
            on_set_bracket_text_done(done, written, on);
        });
}

void on_set_bracket_text_done(main_view::MainView& view, const corvel_core::PathResult<void>& written, bool on)
{
    if (written)
        ui::toast(
            *view.window(), translate("toast.settingUpdated"),
            translate("toast.settingUpdatedDesc", {{"status", translate(on ? "common.enabled" : "common.disabled")}}));
    else
        ui::toast_error(
            *view.window(), translate("toast.updateSettingFailed"),
            ui::failure_text(os::qt_text(written.error().path), QString::fromStdString(written.error().reason)));
    // Runs after a failure too, so the switch goes back to what the scan finds.
    view.store().refresh();
}

} // namespace corvel::file_lists
