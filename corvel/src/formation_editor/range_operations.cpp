// Scan ranges picked in the range menus. A probe's range is part of the formation (an undo step, also when the
// pick changes nothing: the history drops a step equal to its last); the pattern's range is a tool setting.

#include "formation_editor/formation_editor.hpp"

namespace corvel::formation_editor {

void FormationEditor::set_probe_range(std::size_t probe, double range)
{
    record(snapshot(), std::nullopt);
    if (selected_ < formations_.size() && probe < formations_[selected_].probes.size())
        formations_[selected_].probes[probe].range = range;
    sync_inputs();
}

void FormationEditor::set_all_ranges(double range)
{
    record(snapshot(), std::nullopt);
    if (selected_ < formations_.size())
        for (auto& probe : formations_[selected_].probes)
            probe.range = range;
    sync_inputs();
}

void FormationEditor::set_pattern_range(double range)
{
    choices_.pattern_range = range;
    notify();
}

} // namespace corvel::formation_editor
