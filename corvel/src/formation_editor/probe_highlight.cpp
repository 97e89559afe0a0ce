// Which probe is selected and which is under the pointer: window state only, never in the undo history.

#include "formation_editor/formation_editor.hpp"

namespace corvel::formation_editor {

void FormationEditor::toggle_probe_selected(std::size_t index)
{
    if (selected_probe_ == index)
        selected_probe_.reset();
    else
        selected_probe_ = index;
    notify();
}

void FormationEditor::set_hovered_probe(std::optional<std::size_t> index)
{
    if (hovered_probe_ == index)
        return;
    hovered_probe_ = index;
    notify();
}

void FormationEditor::hover_probe_row(std::size_t index, bool over)
{
    if (over)
        set_hovered_probe(index);
    else if (hovered_probe_ == index)
        set_hovered_probe(std::nullopt);
}

} // namespace corvel::formation_editor
