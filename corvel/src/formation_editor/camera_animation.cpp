// The camera's animated moves: to a view preset, and home on Reset view or a double click on empty space.

#include "formation_editor/view_camera.hpp"
#include "formation_editor/viewport.hpp"

#include <QTimer>

namespace corvel::formation_editor {

void FormationViewport::set_camera(const ViewCamera& camera)
{
    camera_ = camera;
    emit camera_changed();
}

void FormationViewport::animate_camera(const ViewCamera& target)
{
    // From wherever the camera is now, also halfway through an earlier animation, which stops with its timer.
    const auto start = camera_;
    camera_task_ = std::make_unique<QTimer>();
    camera_task_->setInterval(CAMERA_STEP_MS);
    auto* timer = camera_task_.get();
    connect(timer, &QTimer::timeout, this, [this, timer, start, target, step = 0]() mutable {
        // A closed window takes no further step; the view and its timer go with it.
        if (!window()->isVisible()) {
            timer->stop();
            return;
        }
        ++step;
        if (step == CAMERA_STEPS)
            timer->stop();
        set_camera(camera_at(start, target, camera_ease(step)));
    });
    timer->start();
}

void FormationViewport::reset_view()
{
    animate_camera(HOME_CAMERA);
}

void FormationViewport::view_preset_picked(int index)
{
    animate_camera(preset_camera(static_cast<ViewPreset>(index), camera_.zoom));
}

} // namespace corvel::formation_editor
