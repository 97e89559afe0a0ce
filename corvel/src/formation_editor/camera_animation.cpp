// The camera's animated moves: to a view preset, and home on Reset view or a double click on empty space.

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/view_camera.hpp"

#include <QTimer>

namespace corvel::formation_editor {

void FormationEditor::animate_camera(const ViewCamera& target)
{
    // From wherever the camera is now, also halfway through an earlier animation, which stops with its timer.
    const auto start = choices_.camera;
    camera_task_ = std::make_unique<QTimer>();
    camera_task_->setInterval(CAMERA_STEP_MS);
    auto* timer = camera_task_.get();
    connect(timer, &QTimer::timeout, this, [this, timer, start, target, step = 0]() mutable {
        // A closed window takes no further step; the editor and its timer go with it.
        if (!isVisible()) {
            timer->stop();
            return;
        }
        ++step;
        if (step == CAMERA_STEPS)
            timer->stop();
        step_camera_animation(start, target, camera_ease(step));
    });
    timer->start();
}

void FormationEditor::step_camera_animation(const ViewCamera& start, const ViewCamera& target, double t)
{
    choices_.camera = camera_at(start, target, t);
    notify();
}

void FormationEditor::reset_view()
{
    animate_camera(HOME_CAMERA);
}

void FormationEditor::view_preset_picked(int index)
{
    animate_camera(preset_camera(static_cast<ViewPreset>(index), choices_.camera.zoom));
}

} // namespace corvel::formation_editor
