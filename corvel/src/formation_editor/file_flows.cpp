// Loading, rechecking and saving: each starts on the UI thread, runs one background job over owned copies and
// applies its result back here, dropped silently when the window has gone meanwhile.

#include "editor/editor_window.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/formation_file.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/sections/formations.hpp>
#include <corvel_core/support/platform.hpp>

#include <utility>

namespace corvel::formation_editor {
namespace {

QString text_of(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// begin_load runs before the job starts, and apply_loaded later ends the load with the formations
// or with the error.
void FormationEditor::reload()
{
    document_->begin_load();
    tasks::run_job(
        *this, [path = corvel_core::platform::path_from_text(document_->path())] { return read_formation_file(path); },
        [](FormationEditor& editor, corvel_core::Result<std::vector<Formation>> result) {
            editor.document().apply_loaded(std::move(result));
        });
}

// Reads the display name and the formations in one job, so both are applied in the same step on
// the UI thread.
void FormationEditor::recheck_file(const store::StoreEvent& event)
{
    if (event.kind != store::StoreEvent::Kind::Refreshed)
        return;
    using Recheck = std::pair<corvel_core::Result<std::string>, corvel_core::Result<std::vector<Formation>>>;
    tasks::run_job(
        *this,
        [paths = store_.paths(), path = corvel_core::platform::path_from_text(document_->path())]() -> Recheck {
            auto name = corvel_core::display_name_for_file(paths, path);
            return {std::move(name), read_formation_file(path)};
        },
        [](FormationEditor& editor, Recheck result) {
            // When the name can't be found the present one stays. The formations are passed on
            // even as a failure, which apply_recheck ignores.
            if (result.first)
                editor.document().set_name(*result.first);
            editor.document().apply_recheck(result.second);
        });
}

// Writes the formations as they are now. Editing can go on meanwhile, because the job works on its
// own copy.
void FormationEditor::save()
{
    // Read once, so that the message after the save matches the setting the job ran with, even if
    // it is changed in between.
    const bool auto_backup = store_.config().auto_backup;
    auto start = document_->begin_save();
    // A second copy for the job: `start` itself travels with the callback, which needs it to tell
    // what was written from what was edited since.
    auto stored = start.stored;
    tasks::run_write_job(
        *this,
        [path = corvel_core::platform::path_from_text(document_->path()), stored = std::move(stored), auto_backup] {
            return corvel_core::save_formations(path, stored, auto_backup);
        },
        [start = std::move(start), auto_backup](FormationEditor& editor, corvel_core::Result<void> result) {
            editor.apply_saved(start, auto_backup, result);
        });
}

void FormationEditor::apply_saved(const SaveStart& start, bool backed_up, const corvel_core::Result<void>& result)
{
    // This comes first because is_dirty() below must compare with the copy just written. Edits
    // made during the save then still count as unsaved.
    document_->apply_saved(start, result.has_value());
    if (!result) {
        ui::toast_error(window_, translate("formationEditor.saveFailed"),
                        ui::failure_text(text_of(document_->path()), text_of(result.error())));
        (void)after_save_.save_ended(false, true);
        // After a failure nothing is refreshed and no further save starts from here.
        return;
    }
    ui::toast(window_, translate("formationEditor.saved"),
              backed_up ? translate("formationEditor.savedDesc") : QString());
    store_.refresh();
    // save_ended learns whether edits are still unsaved, and its answer decides whether another
    // save follows at once.
    if (after_save_.save_ended(true, document_->is_dirty()))
        save();
}

} // namespace corvel::formation_editor
