#pragma once

#include "dialogs/load_faces.hpp"
#include "i18n/i18n.hpp"
#include "tasks/background_job.hpp"
#include "ui/plain_labels.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/result.hpp>

#include <QPointer>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace corvel::dialogs {

// What a dialog reads its content with: one library call over owned values, run on a worker.
template <class Content> using DialogRead = std::function<corvel_core::Result<Content>()>;

// The error toast a dialog's failed read ends in: its title, over the file and the library's text.
struct ReadFailureToast {
    std::string title_key;
    std::filesystem::path file;
};

// Reads `dialog`'s content with `read` on a worker, `faces` showing the loading face meanwhile; hands what was read
// to `take` and shows the content. A failed read closes the dialog, which has nothing to work on, and shows
// `failure` over the window it was opened from. The result is dropped when the dialog has closed by then.
template <class Dialog, class Content>
void read_into_faces(Dialog& dialog, LoadFaces& faces, const DialogRead<Content>& read, void (Dialog::*take)(Content),
                     ReadFailureToast failure)
{
    faces.show_state(LoadState::loading());
    tasks::run_job(
        dialog, [read] { return read(); },
        [faces = QPointer<LoadFaces>(&faces), take, failure = std::move(failure)](Dialog& shown,
                                                                                  corvel_core::Result<Content> result) {
            if (!faces)
                return;
            if (!result) {
                QWidget* opener = shown.parentWidget() != nullptr ? shown.parentWidget()->window() : nullptr;
                shown.reject();
                if (opener != nullptr)
                    ui::toast_error(*opener, translate(failure.title_key),
                                    ui::failure_text(ui::from_utf8(corvel_core::platform::path_text(failure.file)),
                                                     ui::from_utf8(result.error())));
                return;
            }
            (shown.*take)(std::move(*result));
            faces->show_state(LoadState::loaded());
        });
}

} // namespace corvel::dialogs
