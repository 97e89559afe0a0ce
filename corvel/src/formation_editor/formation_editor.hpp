#pragma once

#include "editor/after_save.hpp"
#include "formation_editor/formation_document.hpp"

#include <corvel_core/support/result.hpp>
#include <corvel_core/share/share.hpp>

#include <QPointF>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QTimer;

namespace corvel::store {
class Store;
struct StoreEvent;
} // namespace corvel::store

namespace corvel::editor {
class EditorWindow;
}

namespace corvel::formation_editor {

struct FormationPreset;
class EditorFrame;

// The tool and view choices of one window: never saved, never in the undo history, fresh in every new window.
struct WindowChoices {
    ViewCamera camera;
    std::set<std::uint8_t> collapsed_sections{3}; // the Pattern section starts collapsed
    PatternKind pattern_kind = PatternKind::Pinpoint;
    Axis pattern_axis = Axis::Y;
    double pattern_range = 32.0;
    TransformTool transform_tool = TransformTool::Scale;
    Axis rotate_axis = Axis::Y;
    Axis mirror_axis = Axis::X;
    double move_sign = 1.0;
    Axis move_axis = Axis::Z;
};

// The window of one account settings file's formation editor: it assembles the views (list, 3-D view,
// inspector, toolbar) on the file's FormationDocument, reads and writes the file in the background, and holds what
// is the window's alone: the tool and view choices, the pointer drag and the camera's animation. changed() tells
// the views that the window's own state changed; the document tells its own changes.
class FormationEditor final : public QWidget {
    Q_OBJECT

public:
    // Builds the editor for the file at `path` (its display name `name`) inside `window`, titles the window and
    // starts the first load.
    FormationEditor(std::string path, std::string name, editor::EditorWindow& window);
    ~FormationEditor() override;

    FormationDocument& document() const { return *document_; }
    const FormationDrag& drag() const { return drag_; }
    const WindowChoices& choices() const { return choices_; }
    const std::shared_ptr<ViewBounds>& view_bounds() const { return view_bounds_; }

    // File flows.
    void reload();
    void save();
    void save_action();
    // Saves (or lets the running save end, saving again when edits came meanwhile), then runs `then` once the
    // edits are written; a failed save drops `then`.
    void save_then(std::function<void()> then);
    void save_clicked() { save(); }
    void reload_clicked() { reload(); }

    // Sharing: the selected formation or all of them as share text on the clipboard or into a share file; and
    // taking in the formations of a pack (or showing why there is none).
    void share_formations(bool only_selected, bool to_file);
    void import_share(const corvel_core::Result<corvel_core::SharePack>& result);
    void import_file_loaded(const corvel_core::Result<corvel_core::SharePack>& result) { import_share(result); }

    // The 3-D view: the pointer on it and the camera's animated moves.
    // A left press at `position` (the view's own coordinates) with its click count: it focuses the editor, then
    // toggles the probe under it, or resets the view on a double click, or starts an orbit.
    void viewport_pointer_down(QPointF position, int click_count);
    // A move over the view without a drag: the probe under the pointer is the hovered one.
    void viewport_hover(QPointF position);
    // The pointer left the view without a drag: no probe is under it any more.
    void viewport_left();
    // A wheel turn of `delta` px (positive zooms in): zoom × e^(0.004 × delta), within 0.2 to 4.
    void zoom_by_wheel(double delta);
    // Animates the camera home (yaw 0.6, pitch 0.4, zoom 1).
    void reset_view();
    // Animates the camera to chip `index`'s preset (Top, Front, Side), keeping the zoom.
    void view_preset_picked(int index);
    // Moves the camera to `target` in 14 eased steps 16 ms apart, from where it is now; a running animation stops.
    void animate_camera(const ViewCamera& target);

    // The pattern's range: a tool setting, no undo step.
    void set_pattern_range(double range);
    // Chip picks by chip index and the section collapse: window choices only, never in the undo history.
    void pattern_kind_picked(int index);
    void pattern_axis_picked(int index);
    void transform_tool_picked(int index);
    void rotate_axis_picked(int index);
    void mirror_axis_picked(int index);
    void move_direction_picked(int index);
    void toggle_section(std::uint8_t id);
    // An Alt-press on a coordinate field begins a scrub; returns whether it took the event, which then goes no
    // further.
    bool begin_scrub(std::size_t probe, Axis axis, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x);
    // The pointer moved during a drag: an orbit turns the camera, a scrub sets its coordinate.
    void drag_move(QPointF position, Qt::KeyboardModifiers modifiers);
    // A button was released: ends an orbit on the left button and a scrub on the button that began it; a scrub
    // that changed anything becomes one undo step.
    void end_drag(Qt::MouseButton released);

signals:
    // The window's own state (choices, camera, drag) changed.
    void changed();

private:
    void notify() { emit changed(); }

    void recheck_file(const store::StoreEvent& event);
    void apply_saved(const SaveStart& start, bool backed_up, const corvel_core::Result<void>& result);

    // The probe of the selected formation under `position`, as the last paint placed it.
    std::optional<std::size_t> probe_under(QPointF position) const;
    void step_camera_animation(const ViewCamera& start, const ViewCamera& target, double t);

    editor::EditorWindow& window_;
    FormationDocument* document_;
    editor::AfterSave after_save_;
    store::Store& store_;
    FormationDrag drag_;
    WindowChoices choices_;
    // The running camera animation; replacing it stops the one before.
    std::unique_ptr<QTimer> camera_task_;
    std::shared_ptr<ViewBounds> view_bounds_ = std::make_shared<ViewBounds>();
    EditorFrame* frame_ = nullptr;
};

// The window title: "Probe Formations — {name}" in the current language.
QString formation_editor_title(const std::string& name);

} // namespace corvel::formation_editor
