/*
 * Runs one update search as a background job and reports it in one of two ways. A check the user
 * asks for answers every outcome with a toast or the update dialog, while the one at start opens
 * the dialog for a found update and otherwise stays out of the way.
 */
#include "dialogs/update_check.hpp"

#include "dialogs/update_dialog.hpp"
#include "i18n/i18n.hpp"
#include "logging/logging.hpp"
#include "main_view/main_view.hpp"
#include "tasks/background_job.hpp"
#include "ui/plain_labels.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/support/app_version.hpp>

namespace corvel::dialogs {
namespace {

using Outcome = corvel_core::Result<std::optional<corvel_core::UpdateInfo>>;

// One check against the view's web services, its outcome handed to `done` on the UI thread.
template <class Done> void run_update_check(main_window::MainView& view, Done done)
{
    // The endpoints are fetched here and stored in the job, so the search itself does not reach
    // into the view.
    tasks::run_job(
        view, [endpoints = view.endpoints()] { return corvel_core::find_installable_update(endpoints); },
        std::move(done));
}

} // namespace

void check_for_updates(main_window::MainView& view)
{
    run_update_check(view, [](main_window::MainView& shown, const Outcome& outcome) {
        auto& window = *shown.window();
        // The outcome has two layers: a failed result carries an error, and a successful one an
        // optional that is empty when there is no update. The error is tested first, since only a
        // successful result may be dereferenced.
        if (!outcome)
            ui::toast_error(window, translate("update.checkFailed"), ui::from_utf8(outcome.error()));
        else if (!*outcome)
            ui::toast(window, translate("update.upToDate"),
                      translate("update.upToDateDesc", {{"version", ui::from_utf8(corvel_core::APP_VERSION)}}));
        else
            open_update_dialog(window, **outcome);
    });
}

} // namespace corvel::dialogs

namespace corvel::main_window {

void check_update_at_start(MainView& view)
{
    // No update is silent here, and a failure goes only to the log.
    dialogs::run_update_check(view, [](MainView& shown, const dialogs::Outcome& outcome) {
        if (!outcome)
            logging::logger(logging::MAIN_WINDOW_TARGET)->warn("Update check failed: {}", outcome.error());
        else if (*outcome)
            dialogs::open_update_dialog(*shown.window(), **outcome);
    });
}

} // namespace corvel::main_window
