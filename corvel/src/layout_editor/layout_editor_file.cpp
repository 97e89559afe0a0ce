// Reading, re-reading and writing the editor's file: each on a background job, its result applied here.
#include "layout_editor/layout_editor.hpp"

#include "i18n/i18n.hpp"
#include "store/global_store.hpp"
#include "store/store_event.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/aliases.hpp>

#include <algorithm>

namespace corvel::layout_editor {
namespace {

// What one refresh job brings back. The name and the layout can fail independently.
struct Refreshed {
    corvel_core::Result<std::string> name;
    corvel_core::Result<corvel_core::WindowLayout> layout;
};

// Converts with the bar stored in the same layout, so the positions and the bar they depend on
// come from one read.
Entries converted_from_file(const corvel_core::WindowLayout& layout)
{
    const Neocom neocom{layout.neocom_width, layout.neocom_right};
    Entries entries;
    entries.reserve(layout.windows.size());
    for (const auto& window : layout.windows)
        entries.push_back(x_from_file(window, neocom));
    return entries;
}

} // namespace

// Shows the loading state first, then reads on a job that works on its own copy of the path. The
// result comes back through on_loaded.
void LayoutEditor::load()
{
    load_state_ = editor::LoadState::loading();
    file_changed_ = false;
    notify();
    tasks::run_job(
        *this, [path = path_] { return corvel_core::read_window_layout(path); },
        [](LayoutEditor& editor, corvel_core::Result<corvel_core::WindowLayout> result) {
            editor.on_loaded(std::move(result));
        });
}

// A failed read changes only the load state, leaving entries, saved_ and history as they were. A
// good one replaces them all. The selection is validated either way, since the new list may lack
// the selected window.
void LayoutEditor::on_loaded(corvel_core::Result<corvel_core::WindowLayout> result)
{
    if (!result) {
        load_state_ = editor::LoadState::failed(std::move(result.error()));
    }
    else {
        neocom_ = {result->neocom_width, result->neocom_right};
        compact_default_ = result->compact_default;
        take_entries(converted_from_file(*result));
        load_state_ = editor::LoadState::loaded();
    }
    validate_selection();
}

// Makes `entries` both the current and the saved state, so nothing counts as edited afterwards.
// The history is cleared because its steps hold whole window lists from before.
void LayoutEditor::take_entries(Entries entries)
{
    saved_ = entries;
    entries_ = std::move(entries);
    history_.clear();
}

void LayoutEditor::on_store_event(const store::StoreEvent& event)
{
    if (event.kind != store::StoreEvent::Kind::Refreshed)
        return;
    // The store's paths and the file path are copied here, before the job starts, so the job does
    // not reach into the store or the editor.
    tasks::run_job(
        *this,
        [paths = store::global_store().paths(), path = path_] {
            return Refreshed{corvel_core::display_name_for_file(paths, path), corvel_core::read_window_layout(path)};
        },
        [](LayoutEditor& editor, Refreshed refreshed) {
            editor.on_refreshed(std::move(refreshed.name), std::move(refreshed.layout));
        });
}

void LayoutEditor::on_refreshed(corvel_core::Result<std::string> name,
                                corvel_core::Result<corvel_core::WindowLayout> layout)
{
    // The name is taken even when the layout could not be read.
    if (name && *name != name_) {
        name_ = std::move(*name);
        emit name_changed(QString::fromStdString(name_));
    }
    // A failed reread keeps the layout already held and raises no error.
    if (!layout)
        return;
    neocom_ = {layout->neocom_width, layout->neocom_right};
    compact_default_ = layout->compact_default;
    auto entries = converted_from_file(*layout);
    // Compared with saved_, not entries_: a file that still matches the last load or save ends
    // here, whatever has been edited since.
    if (entries == saved_ || load_state_.kind != editor::LoadState::Kind::Loaded)
        return;
    // Unsaved edits win over the changed file. Only the flag is raised, and the entries and their
    // history stay.
    if (has_unsaved_edits()) {
        file_changed_ = true;
        notify();
        return;
    }
    take_entries(std::move(entries));
    validate_selection();
}

void LayoutEditor::on_save_action()
{
    // Only from the editor face: a reload or a failed retry shows no editor, and its edits are not to be written.
    if (!unsaved_edits() || saving_)
        return;
    save();
}

// Edits held during a reload or after a failed load do not count here, unlike in
// has_unsaved_edits.
bool LayoutEditor::unsaved_edits() const
{
    return load_state_.kind == editor::LoadState::Kind::Loaded && has_unsaved_edits();
}

// Registers `then` before starting the save, so the end of that save finds it waiting. If a save
// is already running, no second one is started here, and on_saved decides whether another must
// follow.
void LayoutEditor::save_then(std::function<void()> then)
{
    after_save_.wait(std::move(then));
    if (!saving_)
        save();
}

// Keeps two lists: pending_saved in editor coordinates, to become saved_ on success, and
// file_entries converted for the file. Edits made during the write stay unsaved: if a window is
// written at x 100 and moved to 120 meanwhile, saved_ gets 100 and the move still counts as an
// edit.
void LayoutEditor::save()
{
    auto pending_saved = entries_;
    Entries file_entries;
    file_entries.reserve(pending_saved.size());
    for (const auto& entry : pending_saved)
        file_entries.push_back(x_to_file(entry, neocom_));
    // Read before the job starts, so a later change of the setting does not affect this write.
    const bool auto_backup = store::global_store().config().auto_backup;
    saving_ = true;
    notify();
    // On the one write worker: never beside a copy, an import or another save of this file; quitting waits.
    tasks::run_write_job(
        *this,
        [path = path_, file_entries = std::move(file_entries), auto_backup] {
            return corvel_core::write_window_layout(path, file_entries, auto_backup);
        },
        [pending_saved = std::move(pending_saved)](LayoutEditor& editor, corvel_core::Result<void> result) mutable {
            editor.on_saved(std::move(pending_saved), std::move(result));
        });
}

void LayoutEditor::on_saved(Entries pending_saved, corvel_core::Result<void> result)
{
    // Cleared on success and failure alike, and before the follow-up save below can set it again.
    saving_ = false;
    if (!result) {
        // saved_ is left alone on failure, so the edits still count as unsaved.
        ui::toast_error(*this, translate("layoutEditor.saveFailed"), QString::fromStdString(result.error()));
        (void)after_save_.save_ended(false, true);
        notify();
        return;
    }
    // Must precede the store refresh, whose reread is compared with saved_.
    saved_ = std::move(pending_saved);
    file_changed_ = false;
    ui::toast(*this, translate("layoutEditor.saved"), translate("layoutEditor.savedDesc"));
    store::global_store().refresh();
    notify();
    // Reports whether edits arrived during the write. A true answer starts another save.
    if (after_save_.save_ended(true, has_unsaved_edits()))
        save();
}

} // namespace corvel::layout_editor
