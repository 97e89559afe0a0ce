#pragma once

#include "formation_editor/formation.hpp"

#include <QPointF>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>

class QLabel;
class QTimer;

namespace corvel::ui {
class ChipStrip;
}

namespace corvel::formation_editor {

class FormationEditor;

// The centre pane: the selected formation drawn as a probe scanner shows it, over a gradient, seen through the
// view's own camera. A floating toolbar holds the Top, Front and Side chips and Reset view; the name, probe count
// and zoom sit at the top left and the gestures' hint at the bottom. A press toggles the probe under it, resets the
// view on a double click or starts an orbit, which follows the pointer until the release, also outside the window;
// a move lights the probe under it; the wheel zooms. The camera is the window's alone: never saved, never in the
// undo history.
class FormationViewport final : public QWidget {
    Q_OBJECT

public:
    explicit FormationViewport(FormationEditor& editor, QWidget* parent = nullptr);
    ~FormationViewport() override;

    void sync();

    const ViewCamera& camera() const { return camera_; }
    // An orbit drag is running.
    bool orbiting() const { return orbit_from_.has_value(); }
    // The canvas rectangle the last paint used, which the picking uses too.
    const std::shared_ptr<ViewBounds>& view_bounds() const { return view_bounds_; }
    // Animates the camera home (yaw 0.6, pitch 0.4, zoom 1).
    void reset_view();
    // Animates the camera to chip `index`'s preset (Top, Front, Side), keeping the zoom.
    void view_preset_picked(int index);
    // Moves the camera to `target` in 14 eased steps 16 ms apart, from where it is now; a running animation stops.
    void animate_camera(const ViewCamera& target);

signals:
    void camera_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sync_texts();
    void place_overlays();
    void set_camera(const ViewCamera& camera);
    // A left press at `position` with its click count: it focuses the editor, then toggles the probe under it, or
    // resets the view on a double click, or starts an orbit.
    void pointer_down(QPointF position, int click_count);
    // The probe of the selected formation under `position`, as the last paint placed it.
    std::optional<std::size_t> probe_under(QPointF position) const;

    FormationEditor& editor_;
    ViewCamera camera_;
    // Where the pointer was at the last step of the orbit running.
    std::optional<QPointF> orbit_from_;
    // The running camera animation; replacing it stops the one before.
    std::unique_ptr<QTimer> camera_task_;
    std::shared_ptr<ViewBounds> view_bounds_ = std::make_shared<ViewBounds>();
    QWidget* toolbar_;
    ui::ChipStrip* views_;
    QWidget* info_;
    QLabel* formation_name_;
    QLabel* probe_count_;
    QLabel* zoom_;
    QLabel* hint_;
    // The hint's width on one line, taken whenever its text changes.
    int hint_line_width_ = 0;
};

} // namespace corvel::formation_editor
