#pragma once

#include "editor/load_faces.hpp"
#include "tasks/background_job.hpp"

#include <corvel_core/support/result.hpp>

#include <QPointer>

#include <functional>
#include <utility>

namespace corvel::editor {

// What a dialog reads its content with: one library call over owned values, run on a worker.
template <class Content> using DialogRead = std::function<corvel_core::Result<Content>()>;

// Reads `dialog`'s content with `read` on a worker, `faces` showing the loading face meanwhile; hands what was read
// to `take` and shows the content, or shows the failure face with the library's text. The result is dropped when
// the dialog has closed by then.
template <class Dialog, class Content>
void read_into_faces(Dialog& dialog, LoadFaces& faces, const DialogRead<Content>& read, void (Dialog::*take)(Content))
{
    faces.show_state(LoadState::loading());
    tasks::run_job(
        dialog, [read] { return read(); },
        [faces = QPointer<LoadFaces>(&faces), take](Dialog& shown, corvel_core::Result<Content> result) {
            if (!faces)
                return;
            if (!result) {
                faces->show_state(LoadState::failed(std::move(result.error())));
                return;
            }
            (shown.*take)(std::move(*result));
            faces->show_state(LoadState::loaded());
        });
}

} // namespace corvel::editor
