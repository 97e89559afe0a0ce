// The inspector's edits of the selected window: its state switches and its four geometry inputs.
#include "layout_editor/layout_editor.hpp"

#include <algorithm>

namespace corvel::layout_editor {

// Calls record before the setter runs, while entries_ still holds the old flag. With no selection,
// or a selected key that matches no entry, no entry changes.
void LayoutEditor::set_window_flag(const std::function<void(WindowEntry&, bool)>& setter, bool value)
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

void LayoutEditor::on_geometry_input(RectField field, const QString& text)
{
    // Text that does not parse, such as a half-typed number, ends here without touching the
    // entries or the history.
    const auto value = parse_geometry_value(text);
    if (!value)
        return;
    // Taken before the loop below writes, so that the history gets the state to go back to.
    auto before = snapshot();
    const auto* entry = selected_entry();
    if (entry != nullptr && entry->has_geometry) {
        Geometry geometry{entry->x, entry->y, entry->width, entry->height};
        switch (field) {
        case RectField::X:
            geometry.x = *value;
            break;
        case RectField::Y:
            geometry.y = *value;
            break;
        case RectField::Width:
            geometry.width = std::max(*value, MIN_WINDOW_WIDTH);
            break;
        case RectField::Height:
            geometry.height = std::max(*value, MIN_WINDOW_HEIGHT);
            break;
        }
        // Copied out first, because the loop also writes to the selected entry.
        const auto screen_w = entry->screen_w;
        const auto screen_h = entry->screen_h;
        const auto key = *selected_;
        // Windows stacked into the selected one take its whole rectangle and screen size, so the
        // stack stays together even if a member's own geometry differed.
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
    // Typing the value a window already has records no step.
    if (before.entries != entries_)
        history_.record(std::move(before), rect_field_key(field));
    // Takes the state after the edit, so it must follow both the loop and the record.
    history_.drop_returned_run(snapshot(), rect_field_key(field));
    notify();
}

} // namespace corvel::layout_editor
