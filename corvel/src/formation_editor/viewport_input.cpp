// The pointer over the 3-D view: a press picks a probe, resets on a double click or starts an orbit; a move lights
// the probe under it or carries the orbit on; the wheel zooms.

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/scanner_projection.hpp"
#include "formation_editor/view_camera.hpp"
#include "formation_editor/viewport.hpp"
#include "ui/wheel_delta.hpp"

#include <QMouseEvent>
#include <QWheelEvent>

namespace corvel::formation_editor {

std::optional<std::size_t> FormationViewport::probe_under(QPointF position) const
{
    const auto* formation = editor_.document().selected_formation();
    if (formation == nullptr)
        return std::nullopt;
    // The projection the last paint used, so a probe is picked where it is seen.
    const auto projection = make_projection(*view_bounds_, camera_, formation->probes);
    return pick_probe(projection, formation->probes, static_cast<float>(position.x()),
                      static_cast<float>(position.y()));
}

void FormationViewport::pointer_down(QPointF position, int click_count)
{
    // The editor's keys act after a press in the view.
    editor_.setFocus(Qt::MouseFocusReason);
    if (const auto probe = probe_under(position)) {
        editor_.document().toggle_probe_selected(*probe);
        return;
    }
    if (click_count == 2)
        animate_camera(HOME_CAMERA);
    else
        orbit_from_ = position;
    sync();
}

void FormationViewport::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointer_down(event->position(), 1);
}

void FormationViewport::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointer_down(event->position(), 2);
}

void FormationViewport::mouseMoveEvent(QMouseEvent* event)
{
    const auto position = event->position();
    if (!orbit_from_) {
        editor_.document().set_hovered_probe(probe_under(position));
        return;
    }
    // The lit probe holds still while the orbit runs.
    const auto dx = static_cast<float>(position.x()) - static_cast<float>(orbit_from_->x());
    const auto dy = static_cast<float>(position.y()) - static_cast<float>(orbit_from_->y());
    orbit_from_ = position;
    set_camera(orbited(camera_, dx, dy));
}

void FormationViewport::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !orbit_from_)
        return;
    orbit_from_.reset();
    sync();
}

void FormationViewport::wheelEvent(QWheelEvent* event)
{
    set_camera(zoomed(camera_,
                      ui::wheel_pixels(event->pixelDelta(), event->angleDelta(), QFontMetricsF(font()).lineSpacing())));
    event->accept();
}

void FormationViewport::leaveEvent(QEvent* event)
{
    if (!orbit_from_)
        editor_.document().set_hovered_probe(std::nullopt);
    QWidget::leaveEvent(event);
}

} // namespace corvel::formation_editor
