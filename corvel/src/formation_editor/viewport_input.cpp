// The pointer over the 3-D view: a press picks a probe, resets on a double click or starts an orbit; a move lights
// the probe under it; the wheel zooms.

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/scanner_projection.hpp"
#include "formation_editor/view_camera.hpp"

namespace corvel::formation_editor {

std::optional<std::size_t> FormationEditor::probe_under(QPointF position) const
{
    const auto* formation = document_->selected_formation();
    if (formation == nullptr)
        return std::nullopt;
    // The projection the last paint used, so a probe is picked where it is seen.
    const auto projection = make_projection(*view_bounds_, choices_.camera, formation->probes);
    return pick_probe(projection, formation->probes, static_cast<float>(position.x()),
                      static_cast<float>(position.y()));
}

void FormationEditor::viewport_pointer_down(QPointF position, int click_count)
{
    // The editor's keys act after a press in the view.
    setFocus(Qt::MouseFocusReason);
    if (const auto probe = probe_under(position)) {
        document_->toggle_probe_selected(*probe);
        return;
    }
    if (click_count == 2)
        animate_camera(HOME_CAMERA);
    else
        drag_ = OrbitDrag{static_cast<float>(position.x()), static_cast<float>(position.y())};
    notify();
}

void FormationEditor::viewport_hover(QPointF position)
{
    // The lit probe holds still while a drag runs.
    if (std::holds_alternative<std::monostate>(drag_))
        document_->set_hovered_probe(probe_under(position));
}

void FormationEditor::viewport_left()
{
    if (std::holds_alternative<std::monostate>(drag_))
        document_->set_hovered_probe(std::nullopt);
}

void FormationEditor::zoom_by_wheel(double delta)
{
    choices_.camera = zoomed(choices_.camera, delta);
    notify();
}

} // namespace corvel::formation_editor
