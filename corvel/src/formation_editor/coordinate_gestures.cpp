// The pointer and key gestures on coordinates: Up/Down on a field steps its value, an Alt-press on a field begins a
// scrub that follows the pointer's horizontal movement, and the drag handlers carry an orbit or a scrub on to its
// release.

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/probe_shapes.hpp"
#include "formation_editor/view_camera.hpp"

#include <cmath>

namespace corvel::formation_editor {

bool FormationEditor::step_coordinate(std::size_t probe, Axis axis, int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const double sign = key == Qt::Key_Up ? 1.0 : -1.0;
    const double step = modifiers.testFlag(Qt::ShiftModifier) ? 500.0
                        : modifiers.testFlag(Qt::AltModifier) ? 5.0
                                                              : 50.0;
    record(snapshot(), std::nullopt);
    if (selected_ < formations_.size() && probe < formations_[selected_].probes.size()) {
        auto& value = coordinate(formations_[selected_].probes[probe], axis);
        value = round_to_metre(value + sign * step);
    }
    sync_inputs();
    return true;
}

bool FormationEditor::begin_scrub(std::size_t probe, Axis axis, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                  float x)
{
    if (!modifiers.testFlag(Qt::AltModifier))
        return false;
    if (selected_ < formations_.size() && probe < formations_[selected_].probes.size()) {
        const double start = coordinate(formations_[selected_].probes[probe], axis);
        selected_probe_ = probe;
        drag_ = ScrubDrag{snapshot(), probe, axis, start, x, button};
        notify();
    }
    return true;
}

void FormationEditor::drag_move(QPointF position, Qt::KeyboardModifiers modifiers)
{
    if (auto* orbit = std::get_if<OrbitDrag>(&drag_)) {
        const auto x = static_cast<float>(position.x());
        const auto y = static_cast<float>(position.y());
        choices_.camera = orbited(choices_.camera, x - orbit->last_x, y - orbit->last_y);
        *orbit = OrbitDrag{x, y};
        notify();
    }
    else if (const auto* scrub = std::get_if<ScrubDrag>(&drag_)) {
        // Shift wins over Alt; with neither the pointer moves the value ten times as fast as with Alt alone.
        const double speed = modifiers.testFlag(Qt::ShiftModifier) ? 100.0
                             : modifiers.testFlag(Qt::AltModifier) ? 1.0
                                                                   : 10.0;
        const float moved = static_cast<float>(position.x()) - scrub->start_x;
        const double value = std::round(scrub->start_value + speed * moved);
        if (selected_ < formations_.size() && scrub->probe < formations_[selected_].probes.size())
            coordinate(formations_[selected_].probes[scrub->probe], scrub->axis) = value;
        if (scrub->probe < MAX_PROBES)
            sync_probe_inputs(scrub->probe);
        notify();
    }
}

void FormationEditor::end_drag(Qt::MouseButton released)
{
    if (std::holds_alternative<OrbitDrag>(drag_)) {
        if (released != Qt::LeftButton)
            return;
        drag_ = std::monostate{};
        notify();
    }
    else if (auto* scrub = std::get_if<ScrubDrag>(&drag_)) {
        // Only the button that began the scrub ends it: another button's release leaves it running.
        if (released != scrub->button)
            return;
        auto before = std::move(scrub->snapshot);
        drag_ = std::monostate{};
        if (before.formations != formations_)
            record(std::move(before), std::nullopt);
        notify();
    }
}

} // namespace corvel::formation_editor
