#pragma once

#include "editor/after_save.hpp"
#include "editor/load_state.hpp"
#include "formation_editor/formation.hpp"
#include "editor/history.hpp"

#include <corvel_core/support/result.hpp>
#include <corvel_core/share/share.hpp>
#include <corvel_core/share/share_probes.hpp>

#include <QMetaObject>
#include <QPointF>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QLineEdit;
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

// The custom probe formations of one account settings file: the content of its editor window. It owns the working
// list, the saved copy, the undo history, the inputs and the window's tool state; every operation ends by bringing
// the inputs in line (sync_inputs) or by emitting changed(), on which the panes sync themselves. The file is read in
// the background when the editor is built, after every refresh of the Store and on Reload, and written only on Save.
class FormationEditor final : public QWidget {
    Q_OBJECT

public:
    // Builds the record for the file at `path` (its display name `name`) inside `window`, titles the window and
    // starts the first load.
    FormationEditor(std::string path, std::string name, editor::EditorWindow& window);
    ~FormationEditor() override;

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    const editor::LoadState& load_state() const { return load_state_; }
    const std::vector<Formation>& formations() const { return formations_; }
    const std::vector<Formation>& saved() const { return saved_; }
    std::size_t selected() const { return selected_; }
    const history::History<FormationSnapshot>& history() const { return history_; }
    bool file_changed() const { return file_changed_; }
    bool saving() const { return saving_; }
    std::optional<std::size_t> selected_probe() const { return selected_probe_; }
    std::optional<std::size_t> hovered_probe() const { return hovered_probe_; }
    const FormationDrag& drag() const { return drag_; }
    const WindowChoices& choices() const { return choices_; }
    const std::shared_ptr<ViewBounds>& view_bounds() const { return view_bounds_; }
    // The selected formation; null when the list is empty.
    const Formation* selected_formation() const;

    // The inputs the inspector shows. Row = probe index 0 to 7; column c edits the axis of AXIS_OPTIONS[c].
    QLineEdit& name_input() const { return *name_input_; }
    QLineEdit& probe_input(std::size_t row, std::size_t column) const { return *probe_inputs_[row][column]; }
    QLineEdit& factor_input() const { return *factor_input_; }
    QLineEdit& degrees_input() const { return *degrees_input_; }
    QLineEdit& distance_input() const { return *distance_input_; }
    QLineEdit& spread_input() const { return *spread_input_; }

    // Unsaved edits: the working list differs from the saved copy (exact comparison).
    bool is_dirty() const;

    // File flows.
    void reload();
    void save();
    void save_action();
    // Unsaved edits on the editor face (a reload or a failed read drops the edits it holds).
    bool unsaved_edits() const;
    // Saves (or lets the running save end, saving again when edits came meanwhile), then runs `then` once the
    // edits are written; a failed save drops `then`.
    void save_then(std::function<void()> then);
    void save_clicked() { save(); }
    void reload_clicked() { reload(); }

    // History.
    void undo();
    void redo();

    // List operations.
    void select_formation(std::size_t position);
    void move_formation(std::size_t from, std::size_t to);
    void reset_to_saved();
    void duplicate_formation();
    void delete_formation();
    void add_from_preset(const FormationPreset& preset);

    // Sharing: the selected formation or all of them as share text on the clipboard or into a share file; and
    // taking in the formations of a pack (or showing why there is none).
    void share_formations(bool only_selected, bool to_file);
    void import_share(const corvel_core::Result<corvel_core::SharePack>& result);
    void import_file_loaded(const corvel_core::Result<corvel_core::SharePack>& result) { import_share(result); }

    // Rewrites the name input and the 24 coordinate inputs from the selected formation, after clamping the
    // selection and the probe indices, then notifies.
    void sync_inputs();
    void sync_probe_inputs(std::size_t row);

    // Probe selection and hover, shared by the probe rows and the 3-D view.
    // Selects probe `index` of the selected formation, or unselects it when it already was.
    void toggle_probe_selected(std::size_t index);
    // The probe under the pointer (in its row or in the 3-D view), none when the pointer is over no probe.
    void set_hovered_probe(std::optional<std::size_t> index);
    // A probe row's hover change: entering lights its probe; leaving clears it only while it is still the lit one,
    // so entering one row and leaving another ends on the row entered, in either order.
    void hover_probe_row(std::size_t index, bool over);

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
    // ---- The inspector's tools, choices and coordinate gestures ----
    // Rewrite the selected formation's probes, each as one undo step ending in sync_inputs; a text that does not
    // parse stops them before anything is recorded.
    void apply_pattern();
    void balance();
    void fill_probes();
    void apply_transform();
    // Scan ranges: of one probe or of every probe (undo steps), and the pattern's (a tool setting, no undo step).
    void set_probe_range(std::size_t probe, double range);
    void set_all_ranges(double range);
    void set_pattern_range(double range);
    // Chip picks by chip index and the section collapse: window choices only, never in the undo history.
    void pattern_kind_picked(int index);
    void pattern_axis_picked(int index);
    void transform_tool_picked(int index);
    void rotate_axis_picked(int index);
    void mirror_axis_picked(int index);
    void move_direction_picked(int index);
    void toggle_section(std::uint8_t id);
    // A coordinate field's Up/Down key steps its value (50 km; Shift x10, Alt x0.1) and an Alt-press on it begins a
    // scrub; each returns whether it took the event, which then goes no further.
    bool step_coordinate(std::size_t probe, Axis axis, int key, Qt::KeyboardModifiers modifiers);
    bool begin_scrub(std::size_t probe, Axis axis, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x);
    // The pointer moved during a drag: an orbit turns the camera, a scrub sets its coordinate.
    void drag_move(QPointF position, Qt::KeyboardModifiers modifiers);
    // A button was released: ends an orbit on the left button and a scrub on the button that began it; a scrub
    // that changed anything becomes one undo step.
    void end_drag(Qt::MouseButton released);
    // ---- end of the inspector's block ----

signals:
    // The record changed: the panes bring themselves in line.
    void changed();

private:
    FormationSnapshot snapshot() const;
    // Keeps `before` (the state before an edit) as an undo step; a key continues a run of typing in one input.
    void record(FormationSnapshot before, std::optional<std::string> key);
    void restore(const FormationSnapshot& snapshot);
    void notify() { emit changed(); }

    void on_name_input(const QString& text);
    void on_coordinate_input(std::size_t probe, Axis axis, const QString& text);

    void recheck_file(const store::StoreEvent& event);
    void apply_loaded(corvel_core::Result<std::vector<Formation>> result);
    void apply_recheck(const corvel_core::Result<std::string>& name,
                       const corvel_core::Result<std::vector<Formation>>& formations);
    void apply_saved(const std::vector<Formation>& started_from, const std::vector<Formation>& written, bool backed_up,
                     const corvel_core::Result<void>& result);

    // The 3-D view's helpers.
    // The probe of the selected formation under `position`, as the last paint placed it.
    std::optional<std::size_t> probe_under(QPointF position) const;
    void step_camera_animation(const ViewCamera& start, const ViewCamera& target, double t);

    editor::EditorWindow& window_;
    std::string path_;
    std::string name_;
    editor::LoadState load_state_ = editor::LoadState::loading();
    editor::AfterSave after_save_;
    std::vector<Formation> formations_;
    std::vector<Formation> saved_;
    std::size_t selected_ = 0;
    history::History<FormationSnapshot> history_;
    bool file_changed_ = false;
    bool saving_ = false;
    store::Store& store_;
    QLineEdit* name_input_ = nullptr;
    std::array<std::array<QLineEdit*, 3>, MAX_PROBES> probe_inputs_{};
    QLineEdit* factor_input_ = nullptr;
    QLineEdit* degrees_input_ = nullptr;
    QLineEdit* distance_input_ = nullptr;
    QLineEdit* spread_input_ = nullptr;
    std::optional<std::size_t> selected_probe_;
    std::optional<std::size_t> hovered_probe_;
    FormationDrag drag_;
    WindowChoices choices_;
    // The running camera animation; replacing it stops the one before.
    std::unique_ptr<QTimer> camera_task_;
    std::shared_ptr<ViewBounds> view_bounds_ = std::make_shared<ViewBounds>();
    // The Store's events, the name input and the 24 coordinate inputs, in that order.
    std::vector<QMetaObject::Connection> subscriptions_;
    EditorFrame* frame_ = nullptr;
};

// The window title: "Probe Formations — {name}" in the current language.
QString formation_editor_title(const std::string& name);

} // namespace corvel::formation_editor
