// The chip strips' picks, the pattern's range and the sections' collapse: window choices, never in the undo
// history. An index always comes from its strip, which has one chip per table row; one outside the table is
// ignored.

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/tool_choices.hpp"

namespace corvel::formation_editor {
namespace {

bool within(int index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

} // namespace

void FormationEditor::pattern_kind_picked(int index)
{
    if (!within(index, 4))
        return;
    choices_.pattern_kind = static_cast<PatternKind>(index);
    notify();
}

void FormationEditor::pattern_axis_picked(int index)
{
    if (!within(index, AXIS_OPTIONS.size()))
        return;
    choices_.pattern_axis = AXIS_OPTIONS[static_cast<std::size_t>(index)].axis;
    notify();
}

void FormationEditor::transform_tool_picked(int index)
{
    if (!within(index, 4))
        return;
    choices_.transform_tool = static_cast<TransformTool>(index);
    notify();
}

void FormationEditor::rotate_axis_picked(int index)
{
    if (!within(index, AXIS_OPTIONS.size()))
        return;
    choices_.rotate_axis = AXIS_OPTIONS[static_cast<std::size_t>(index)].axis;
    notify();
}

void FormationEditor::mirror_axis_picked(int index)
{
    if (!within(index, AXIS_OPTIONS.size()))
        return;
    choices_.mirror_axis = AXIS_OPTIONS[static_cast<std::size_t>(index)].axis;
    notify();
}

void FormationEditor::move_direction_picked(int index)
{
    if (!within(index, MOVE_DIRECTIONS.size()))
        return;
    const auto& direction = MOVE_DIRECTIONS[static_cast<std::size_t>(index)];
    choices_.move_sign = direction.sign;
    choices_.move_axis = direction.axis;
    notify();
}

void FormationEditor::set_pattern_range(double range)
{
    choices_.pattern_range = range;
    notify();
}

void FormationEditor::toggle_section(std::uint8_t id)
{
    if (!choices_.collapsed_sections.erase(id))
        choices_.collapsed_sections.insert(id);
    notify();
}

} // namespace corvel::formation_editor
