/*
 * Opens a job's progress toast on the view's window and later finishes it through a guarded
 * pointer.
 */
#include "main_view/job_progress.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"

#include <string>

namespace corvel::main_view {

QPointer<ui::ProgressToast> start_job_progress(MainView& view, const char* title_key, const char* count_key)
{
    // The lambda outlives this call, so it owns the key as a std::string instead of keeping the
    // caller's pointer.
    return new ui::ProgressToast(
        *view.window(), translate(title_key), [key = std::string(count_key)](std::size_t done, std::size_t total) {
            return translate(key, {{"done", QString::number(done)}, {"total", QString::number(total)}});
        });
}

void finish_job_progress(const QPointer<ui::ProgressToast>& progress)
{
    if (progress)
        progress->finish();
}

} // namespace corvel::main_view
