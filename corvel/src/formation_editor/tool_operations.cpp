// The inspector's tools on the selected formation: pattern, balance, fill and the four transforms. Each reads its
// text first (a text that does not parse ends it with nothing recorded), then records the state before as one undo
// step, changes the probes when a formation is selected and ends in sync_inputs.

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/probe_shapes.hpp"
#include "formation_editor/units.hpp"

#include <QLineEdit>

namespace corvel::formation_editor {

void FormationEditor::apply_pattern()
{
    const auto spread = parse_distance(spread_input_->text());
    if (!spread || !(*spread > 0))
        return;
    record(snapshot(), std::nullopt);
    if (selected_ < formations_.size())
        formations_[selected_].probes =
            pattern_probes(choices_.pattern_kind, *spread, choices_.pattern_axis, choices_.pattern_range);
    selected_probe_.reset();
    sync_inputs();
}

void FormationEditor::balance()
{
    record(snapshot(), std::nullopt);
    if (selected_ < formations_.size())
        balance_probes(formations_[selected_].probes);
    sync_inputs();
}

void FormationEditor::fill_probes()
{
    record(snapshot(), std::nullopt);
    if (selected_ < formations_.size())
        formation_editor::fill_probes(formations_[selected_].probes);
    sync_inputs();
}

void FormationEditor::apply_transform()
{
    std::vector<Probe> none;
    auto& probes = selected_ < formations_.size() ? formations_[selected_].probes : none;
    switch (choices_.transform_tool) {
    case TransformTool::Scale: {
        const auto factor = parse_number_input(*factor_input_);
        if (!factor)
            return;
        record(snapshot(), std::nullopt);
        scale_probes(probes, *factor);
        break;
    }
    case TransformTool::Rotate: {
        const auto degrees = parse_number_input(*degrees_input_);
        if (!degrees)
            return;
        record(snapshot(), std::nullopt);
        rotate_probes(probes, *degrees, choices_.rotate_axis);
        break;
    }
    case TransformTool::Mirror:
        record(snapshot(), std::nullopt);
        mirror_probes(probes, choices_.mirror_axis);
        break;
    case TransformTool::Move: {
        const auto distance = parse_distance(distance_input_->text());
        if (!distance)
            return;
        record(snapshot(), std::nullopt);
        move_probes(probes, *distance, choices_.move_sign, choices_.move_axis);
        break;
    }
    }
    sync_inputs();
}

} // namespace corvel::formation_editor
