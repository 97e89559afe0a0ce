// The document's edits and their undo steps, its selection, and what the file's reads and writes bring back.
#include "layout_editor/layout_document.hpp"

#include <algorithm>

namespace corvel::layout_editor {
namespace {

// Converts with the Neocom values of the same layout, not with the document's current ones, so the
// result does not depend on whether take_file_settings() has run. begin_save() makes the opposite
// conversion.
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

LayoutDocument::LayoutDocument(std::filesystem::path path, std::string name, QObject* parent)
    : DocumentState(std::move(path), std::move(name), parent)
{
}

// The pointer leads into the working list and is valid only until that list is replaced, as undo,
// reset and loading do.
const WindowEntry* LayoutDocument::selected_entry() const
{
    if (!selected_)
        return nullptr;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const WindowEntry& entry) { return entry.id == *selected_; });
    return found == entries_.end() ? nullptr : &*found;
}

ViewTransform LayoutDocument::transform() const
{
    return view_transform(canvas_bounds_, screen_size(), view_.zoom, view_.pan);
}

std::array<QString, 4> LayoutDocument::geometry_texts() const
{
    std::array<QString, 4> texts;
    // The index is cast to the field, so the enum's order has to stay the order of the inputs. A
    // missing value leaves its text empty.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (const auto value = geometry_value(static_cast<RectField>(i)))
            texts[i] = QString::number(*value);
    return texts;
}

std::optional<std::int64_t> LayoutDocument::geometry_value(RectField field) const
{
    const auto* entry = selected_entry();
    if (entry == nullptr || !entry->has_geometry)
        return std::nullopt;
    switch (field) {
    case RectField::X:
        return entry->x;
    case RectField::Y:
        return entry->y;
    case RectField::Width:
        return entry->width;
    case RectField::Height:
        break;
    }
    return entry->height;
}

// Carries the selection along with the windows, so undo and redo bring back both.
LayoutSnapshot LayoutDocument::snapshot() const
{
    return {entries_, selected_};
}

// Has to run before the edit, since it stores the present state as the one to return to. Passing
// no key keeps the edit out of a run of typing.
void LayoutDocument::record(std::optional<std::string> key)
{
    history_.record(snapshot(), std::move(key));
}

void LayoutDocument::undo()
{
    // The current state is handed over so that the history can offer it to redo. With nothing to
    // undo, no signal is sent.
    if (auto target = history_.undo(snapshot()))
        apply_snapshot(std::move(*target));
}

void LayoutDocument::redo()
{
    if (auto target = history_.redo(snapshot()))
        apply_snapshot(std::move(*target));
}

void LayoutDocument::apply_snapshot(LayoutSnapshot snapshot)
{
    entries_ = std::move(snapshot.entries);
    selected_ = std::move(snapshot.selected);
    validate_selection();
}

// The common last step after the list or the selection was replaced: a selection whose window is
// gone is dropped before the signals go out, so the views do not read a stale id.
void LayoutDocument::validate_selection()
{
    if (selected_entry() == nullptr)
        selected_.reset();
    emit inputs_rewritten();
    emit changed();
}

void LayoutDocument::reset_layout()
{
    // Recorded like an edit, so a reset can itself be undone.
    record(std::nullopt);
    entries_ = saved_;
    validate_selection();
}

void LayoutDocument::select_window(const std::string& key, bool was_open)
{
    // A closed window may be filtered out of the canvas, so choosing one switches the filter on to
    // make it visible.
    if (!was_open)
        show_closed_ = true;
    // The filter may still have changed, hence the signal; the inputs are not rewritten, so
    // half-typed text survives.
    if (selected_ == key) {
        emit changed();
        return;
    }
    selected_ = key;
    validate_selection();
}

void LayoutDocument::set_hovered_window(std::optional<std::string> key)
{
    if (hovered_ == key)
        return;
    hovered_ = std::move(key);
    emit canvas_changed();
}

void LayoutDocument::set_window_flag(const std::function<void(WindowEntry&, bool)>& setter, bool value)
{
    record(std::nullopt);
    if (selected_) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const WindowEntry& entry) { return entry.id == *selected_; });
        if (found != entries_.end())
            setter(*found, value);
    }
    validate_selection();
}

void LayoutDocument::on_geometry_input(RectField field, const QString& text)
{
    // Text that does not parse, such as "-" or "12a", changes neither the layout nor the history.
    if (const auto value = parse_geometry_value(text))
        set_geometry_value(field, *value);
}

// Applies the value to a copy of the selected window's geometry, then gives the whole result to
// that window and to those stacked in it, so they keep sharing one rectangle and one screen size.
void LayoutDocument::set_geometry_value(RectField field, std::int64_t value)
{
    auto before = snapshot();
    const auto* entry = selected_entry();
    if (entry != nullptr && entry->has_geometry) {
        Geometry geometry{entry->x, entry->y, entry->width, entry->height};
        switch (field) {
        case RectField::X:
            geometry.x = value;
            break;
        case RectField::Y:
            geometry.y = value;
            break;
        case RectField::Width:
            // Typing 250 digit by digit passes through 2 and 25, which both give 100, and ends at
            // 250.
            geometry.width = std::max(value, MIN_WINDOW_WIDTH);
            break;
        case RectField::Height:
            geometry.height = std::max(value, MIN_WINDOW_HEIGHT);
            break;
        }
        const auto screen_w = entry->screen_w;
        const auto screen_h = entry->screen_h;
        const auto key = entry->id; // the selected window: selected_entry() matched it by id
        for (auto& window : entries_) {
            if (window.id != key && window.stack != key)
                continue;
            window.has_geometry = true;
            window.x = geometry.x;
            window.y = geometry.y;
            window.width = geometry.width;
            window.height = geometry.height;
            window.screen_w = screen_w;
            window.screen_h = screen_h;
        }
    }
    // Typing 50 into the width of a window already at 100 changes nothing and so records no step.
    if (before.entries != entries_)
        history_.record(std::move(before), rect_field_key(field));
    history_.drop_returned_run(snapshot(), rect_field_key(field));
    // The inputs keep what was typed until it is left ("50" in W shows the width of 100 then).
    emit changed();
}

void LayoutDocument::take_file_settings(const corvel_core::WindowLayout& layout)
{
    neocom_ = {layout.neocom_width, layout.neocom_right};
    compact_default_ = layout.compact_default;
}

void LayoutDocument::take_entries(Entries entries)
{
    // The copy has to come before the move, which leaves the parameter's content unspecified.
    saved_ = entries;
    entries_ = std::move(entries);
    // Older snapshots describe the list that was just replaced; undoing into them would mix two
    // readings of the file.
    history_.clear();
}

void LayoutDocument::apply_loaded(corvel_core::Result<corvel_core::WindowLayout> result)
{
    if (!result) {
        // A failed read leaves the windows and the history untouched; the validation below still
        // signals, so the views learn of the new load state.
        set_load_state(dialogs::LoadState::failed(std::move(result.error())));
    }
    else {
        take_file_settings(*result);
        take_entries(converted_from_file(*result));
        set_load_state(dialogs::LoadState::loaded());
    }
    validate_selection();
}

void LayoutDocument::apply_recheck(corvel_core::Result<corvel_core::WindowLayout> layout)
{
    // A failed second read is ignored, and what is already loaded stays in use.
    if (!layout)
        return;
    take_file_settings(*layout);
    auto entries = converted_from_file(*layout);
    // Compared with the saved copy and not the working list, so unsaved edits alone do not count
    // as a change of the file.
    if (entries == saved_ || load_state().kind != dialogs::LoadState::Kind::Loaded)
        return;
    // Held edits win: the file is only marked as changed, and both lists stay as they are.
    if (is_dirty()) {
        mark_file_changed();
        emit changed();
        return;
    }
    take_entries(std::move(entries));
    validate_selection();
}

// Captures the list twice, in the file's coordinates for writing and in the editor's for later
// comparison. Both are copies, so edits made during the write do not reach them.
SaveStart LayoutDocument::begin_save()
{
    SaveStart start{{}, entries_};
    start.file_entries.reserve(entries_.size());
    for (const auto& entry : entries_)
        start.file_entries.push_back(x_to_file(entry, neocom_));
    start_saving();
    emit changed();
    return start;
}

void LayoutDocument::apply_saved(const SaveStart& start, bool succeeded)
{
    end_saving(succeeded);
    // Takes the list as it was when the save began. If x was 20 then and was moved to 30 during
    // the write, the saved copy says 20 and the document stays dirty. After a failure the old copy
    // remains.
    if (succeeded)
        saved_ = start.pending_saved;
    emit changed();
}

} // namespace corvel::layout_editor
