#pragma once

#include "ui/progress_toast.hpp"

#include <QPointer>

namespace corvel::main_view {

class MainView;

// The progress toast of one long job of the main window, titled `title_key`, counting with `count_key` (its
// placeholders "done" and "total"). Hand reporter() to the job and finish() it from the job's result, guarded:
// the toast takes itself away after the last step.
QPointer<ui::ProgressToast> start_job_progress(MainView& view, const char* title_key, const char* count_key);

// Ends the toast when it is still there (a job that failed short of its last step).
void finish_job_progress(const QPointer<ui::ProgressToast>& progress);

} // namespace corvel::main_view
