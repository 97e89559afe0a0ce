// The drag in progress over the window: every pointer move and the release after a press come here, also from
// outside the window, through the widget that took the press.

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/view_camera.hpp"

namespace corvel::formation_editor {

void FormationEditor::drag_move(QPointF position, Qt::KeyboardModifiers)
{
    if (auto* orbit = std::get_if<OrbitDrag>(&drag_)) {
        const auto x = static_cast<float>(position.x());
        const auto y = static_cast<float>(position.y());
        choices_.camera = orbited(choices_.camera, x - orbit->last_x, y - orbit->last_y);
        *orbit = OrbitDrag{x, y};
        notify();
    }
}

void FormationEditor::end_drag(Qt::MouseButton button)
{
    if (std::holds_alternative<OrbitDrag>(drag_) && button == Qt::LeftButton) {
        drag_ = std::monostate{};
        notify();
    }
}

} // namespace corvel::formation_editor
