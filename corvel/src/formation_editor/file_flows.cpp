// Loading, rechecking and saving: each starts on the UI thread, runs one background job over owned copies and
// applies its result back here, dropped silently when the window has gone meanwhile.

#include "editor/editor_window.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/formation_file.hpp"
#include "formation_editor/units.hpp"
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

void FormationEditor::reload()
{
    load_state_ = editor::LoadState::loading();
    file_changed_ = false;
    notify();
    tasks::run_job(
        *this, [path = corvel_core::platform::path_from_text(path_)] { return read_formation_file(path); },
        [](FormationEditor& editor, corvel_core::Result<std::vector<Formation>> result) {
            editor.apply_loaded(std::move(result));
        });
}

void FormationEditor::apply_loaded(corvel_core::Result<std::vector<Formation>> result)
{
    if (!result) {
        load_state_ = editor::LoadState::failed(std::move(result.error()));
    }
    else {
        saved_ = *result;
        formations_ = std::move(*result);
        selected_ = 0;
        history_.clear();
        load_state_ = editor::LoadState::loaded();
    }
    sync_inputs();
}

void FormationEditor::recheck_file(const store::StoreEvent& event)
{
    if (event.kind != store::StoreEvent::Kind::Refreshed)
        return;
    using Recheck = std::pair<corvel_core::Result<std::string>, corvel_core::Result<std::vector<Formation>>>;
    tasks::run_job(
        *this,
        [paths = store_.paths(), path = corvel_core::platform::path_from_text(path_)]() -> Recheck {
            auto name = corvel_core::display_name_for_file(paths, path);
            return {std::move(name), read_formation_file(path)};
        },
        [](FormationEditor& editor, Recheck result) { editor.apply_recheck(result.first, result.second); });
}

void FormationEditor::apply_recheck(const corvel_core::Result<std::string>& name,
                                    const corvel_core::Result<std::vector<Formation>>& formations)
{
    if (name && *name != name_) {
        name_ = *name;
        window_.set_title(formation_editor_title(name_));
    }
    if (!formations || *formations == saved_ || load_state_.kind != editor::LoadState::Kind::Loaded)
        return;
    if (is_dirty()) {
        file_changed_ = true;
        notify();
        return;
    }
    saved_ = *formations;
    formations_ = *formations;
    history_.clear();
    sync_inputs();
}

void FormationEditor::save()
{
    std::vector<corvel_core::StoredFormation> stored;
    stored.reserve(formations_.size());
    for (std::size_t position = 0; position < formations_.size(); ++position)
        stored.push_back(formation_to_stored(formations_[position], position));
    // What the file holds once written, exactly as a read gives it back (names as written, metres and back), so
    // the recheck after the save finds the file equal to the saved copy.
    auto written = formations_from_stored(stored);
    const bool auto_backup = store_.config().auto_backup;
    saving_ = true;
    notify();
    tasks::run_write_job(
        *this,
        [path = corvel_core::platform::path_from_text(path_), stored = std::move(stored), auto_backup] {
            return corvel_core::save_formations(path, stored, auto_backup);
        },
        [started_from = formations_, written = std::move(written), auto_backup](FormationEditor& editor,
                                                                                corvel_core::Result<void> result) {
            editor.apply_saved(started_from, written, auto_backup, result);
        });
}

void FormationEditor::apply_saved(const std::vector<Formation>& started_from, const std::vector<Formation>& written,
                                  bool backed_up, const corvel_core::Result<void>& result)
{
    saving_ = false;
    if (!result) {
        ui::toast_error(window_, translate("formationEditor.saveFailed"), text_of(result.error()));
        (void)after_save_.save_ended(false, true);
        notify();
        return;
    }
    saved_ = written;
    // Edits made while the save ran stay as they are (and unsaved); only an untouched list takes the names as
    // written.
    if (formations_ == started_from)
        formations_ = written;
    file_changed_ = false;
    sync_inputs();
    ui::toast(window_, translate("formationEditor.saved"),
              backed_up ? translate("formationEditor.savedDesc") : QString());
    store_.refresh();
    notify();
    if (after_save_.save_ended(true, is_dirty()))
        save();
}

} // namespace corvel::formation_editor
