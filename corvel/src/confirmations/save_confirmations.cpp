/*
 * Hands the write of a file's suppressed dialogs to a write job and reports its outcome on the
 * view. What the job and the report need is copied or moved out beforehand, so neither touches the
 * request or the store's configuration later.
 */
#include "confirmations/save_confirmations.hpp"

#include "main_view/main_view.hpp"
#include "main_view/section_save_report.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"

#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/support/platform.hpp>

namespace corvel::confirmations {

void save_confirmations_action(main_view::MainView& view, ConfirmationsRequest request)
{
    const bool auto_backup = view.store().config().auto_backup;
    // Must be taken before the set is moved into the job below, as a moved-from set no longer
    // tells its size.
    const auto count = request.suppressed.size();
    const auto place = QString::fromStdString(request.path);
    tasks::run_write_job(
        view,
        [path = corvel_core::platform::path_from_text(request.path), suppressed = std::move(request.suppressed),
         auto_backup] { return corvel_core::write_confirmations(path, suppressed, auto_backup); },
        [place, count](main_view::MainView& done_view, corvel_core::Result<void> saved) {
            main_view::report_section_save(done_view, saved, place, "toast.confirmationsSaved",
                                           "toast.confirmationsSavedDesc", count, "toast.confirmationsSaveFailed");
        });
}

} // namespace corvel::confirmations
