// Scrubbing a coordinate: an Alt-press on a coordinate field begins a scrub that follows the pointer's horizontal
// movement until the release of the button that began it.

#include "formation_editor/formation_editor.hpp"

#include <cmath>

namespace corvel::formation_editor {

bool FormationEditor::begin_scrub(std::size_t probe, Axis axis, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                  float x)
{
    if (!modifiers.testFlag(Qt::AltModifier))
        return false;
    const auto* formation = document_->selected_formation();
    if (formation != nullptr && probe < formation->probes.size()) {
        const double start = coordinate(formation->probes[probe], axis);
        drag_ = ScrubDrag{probe, axis, start, x, button};
        document_->begin_scrub(probe);
    }
    return true;
}

void FormationEditor::scrub_move(QPointF position, Qt::KeyboardModifiers modifiers)
{
    if (const auto* scrub = std::get_if<ScrubDrag>(&drag_)) {
        // Shift wins over Alt; with neither the pointer moves the value ten times as fast as with Alt alone.
        const double speed = modifiers.testFlag(Qt::ShiftModifier) ? 100.0
                             : modifiers.testFlag(Qt::AltModifier) ? 1.0
                                                                   : 10.0;
        const float moved = static_cast<float>(position.x()) - scrub->start_x;
        const double value = std::round(scrub->start_value + speed * moved);
        document_->scrub_to(scrub->probe, scrub->axis, value);
    }
}

void FormationEditor::end_scrub(Qt::MouseButton released)
{
    if (auto* scrub = std::get_if<ScrubDrag>(&drag_)) {
        // Only the button that began the scrub ends it: another button's release leaves it running.
        if (released != scrub->button)
            return;
        drag_ = std::monostate{};
        document_->end_scrub();
        notify();
    }
}

} // namespace corvel::formation_editor
