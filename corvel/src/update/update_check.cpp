/*
 * Looks for an installable update in a job and reports the outcome on the main view's window. The
 * outcome has three cases: an error, success with no update, and success with one, which opens the
 * update dialog. The check on request answers in every case, while the one at start shows nothing
 * unless there is an update.
 */
#include "update/update_check.hpp"

#include "i18n/i18n.hpp"
#include "logging/logging.hpp"
#include "main_view/main_view.hpp"
#include "tasks/background_job.hpp"
#include "ui/plain_labels.hpp"
#include "ui/toasts.hpp"
#include "update/update_dialog.hpp"

#include <corvel_core/support/app_version.hpp>

namespace corvel::update {
namespace {

using Outcome = corvel_core::Result<std::optional<corvel_core::UpdateInfo>>;

} // namespace

void check_for_updates(main_view::MainView& view)
{
    // The endpoints are copied into the job as it is created, so the lookup itself does not touch
    // the view.
    tasks::run_job(
        view, [endpoints = view.endpoints()] { return corvel_core::find_installable_update(endpoints); },
        [](main_view::MainView& shown, const Outcome& outcome) {
            auto& window = *shown.window();
            // The outer test is for failure, the inner one for an empty optional; only after both
            // may the update be dereferenced twice.
            if (!outcome)
                ui::toast_error(window, translate("update.checkFailed"), ui::from_utf8(outcome.error()));
            else if (!*outcome)
                ui::toast(window, translate("update.upToDate"),
                          translate("update.upToDateDesc", {{"version", ui::from_utf8(corvel_core::APP_VERSION)}}));
            else
                open_update_dialog(window, **outcome);
        });
}

void check_update_at_start(main_view::MainView& view)
{
    // An installer cannot remove the file it runs from: the start after an update removes the download.
    tasks::run_job(
        view,
        [endpoints = view.endpoints(), downloads = update_hooks().download_folder()] {
            // Runs before the lookup, so old downloads are cleared even when the check then fails;
            // a count of zero is not logged.
            if (const auto removed = corvel_core::remove_update_downloads(downloads); removed > 0)
                logging::logger(logging::MAIN_WINDOW_TARGET)
                    ->info("Removed {} downloaded update installer(s)", removed);
            return corvel_core::find_installable_update(endpoints);
        },
        [](main_view::MainView& shown, const Outcome& outcome) {
            // A failure goes to the log only, and being up to date passes without a word.
            if (!outcome)
                logging::logger(logging::MAIN_WINDOW_TARGET)->warn("Update check failed: {}", outcome.error());
            else if (*outcome)
                open_update_dialog(*shown.window(), **outcome);
        });
}

} // namespace corvel::update
