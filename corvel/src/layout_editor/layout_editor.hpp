#pragma once

#include "editor/after_save.hpp"
#include "editor/load_state.hpp"
#include "layout_editor/drag_rules.hpp"
#include "layout_editor/geometry_input.hpp"
#include "layout_editor/layout_snapshot.hpp"
#include "layout_editor/neocom.hpp"
#include "layout_editor/view_transform.hpp"

#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/support/result.hpp>

#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace corvel::store {
struct StoreEvent;
}

namespace corvel::layout_editor {

class LayoutCanvas;
class WindowList;
class WindowInspector;
class LayoutToolbar;

// The background held on the canvas: pressed without movement yet, panning, or nothing.
enum class CanvasPointer : std::uint8_t { Pressed, Panning, Idle };

// A move or resize of one window in progress, measured from the press.
struct WindowDrag {
    std::string id;
    LayoutSnapshot before; // the layout at the press, with the pressed window selected
    PointF pointer_start;
    Geometry start;
    std::int64_t start_screen_w = 0;
    std::int64_t start_screen_h = 0;
    ResizeEdges edges;
};

// The window layout editor of one character file: it works on its own copy of the file's windows and writes them
// back only on Save. Holds the whole editor state; the canvas, list, inspector and toolbars draw from it and call
// its operations.
class LayoutEditor final : public QWidget {
    Q_OBJECT

public:
    // Starts reading `path` at once; `name` is the file's display name for the title.
    LayoutEditor(std::filesystem::path path, std::string name, QWidget* parent = nullptr);
    ~LayoutEditor() override;

    // State, read by the views and tests.
    const std::filesystem::path& path() const { return path_; }
    const std::string& name() const { return name_; }
    const Entries& entries() const { return entries_; }
    const Entries& saved() const { return saved_; }
    const LayoutHistory& history() const { return history_; }
    const std::optional<std::string>& selected() const { return selected_; }
    const std::optional<std::string>& hovered() const { return hovered_; }
    const std::optional<WindowDrag>& drag() const { return drag_; }
    const editor::LoadState& load_state() const { return load_state_; }
    const Neocom& neocom() const { return neocom_; }
    bool compact_default() const { return compact_default_; }
    bool file_changed() const { return file_changed_; }
    bool saving() const { return saving_; }
    bool snap() const { return snap_; }
    bool show_closed() const { return show_closed_; }
    bool docked() const { return docked_; }
    CanvasPointer pointer() const { return pointer_; }
    const View& view() const { return view_; }
    const CanvasBounds& canvas_bounds() const { return canvas_bounds_; }
    bool has_unsaved_edits() const { return entries_ != saved_; }
    // The selected window's entry; null when nothing is selected or its window is gone.
    const WindowEntry* selected_entry() const;
    ScreenSize screen_size() const { return layout_screen_size(entries_); }
    ViewTransform transform() const;
    LayoutCanvas& canvas() const { return *canvas_; }

    // History and selection.
    void undo();
    void redo();
    void reset_layout();
    void select_window(const std::string& key, bool was_open);
    void set_hovered_window(std::optional<std::string> key);

    // File work: every read and write runs on a background job; results arrive on the UI thread.
    void load();
    void save();
    // The Save key: saves only when loaded, edited and not already saving.
    void on_save_action();
    // Unsaved edits on the editor face (a reload or a failed read drops the edits it holds).
    bool unsaved_edits() const;
    // Saves (or lets the running save end, saving again when edits came meanwhile), then runs `then` once the
    // edits are written; a failed save drops `then`.
    void save_then(std::function<void()> then);
    void on_store_event(const store::StoreEvent& event);

    // View.
    void zoom_at(float factor, PointF at);
    void zoom_out_clicked();
    void zoom_in_clicked();
    void fit_clicked();
    void set_docked(int chip_index);
    void toggle_snap();
    void toggle_show_closed();
    void set_canvas_bounds(const CanvasBounds& bounds);

    // Pointer work on the canvas, in editor coordinates.
    void on_background_press(PointF at, bool double_click);
    void begin_window_drag(const std::string& key, ResizeEdges edges, PointF at);
    void on_pointer_move(PointF at);
    void on_pointer_release();

    // Inspector edits.
    void set_window_flag(const std::function<void(WindowEntry&, bool)>& setter, bool value);
    void on_geometry_input(RectField field, const QString& text);
    QLineEdit& geometry_input(RectField field) const { return *geometry_inputs_[static_cast<int>(field)]; }

signals:
    // The display name changed (the window shows it in its title).
    void name_changed(const QString& name);

private:
    void apply_snapshot(LayoutSnapshot snapshot);
    void validate_selection();
    void sync_geometry_inputs();
    void record(std::optional<std::string> key);
    LayoutSnapshot snapshot() const;
    // The file's windows become both the working and the saved list, with an empty history.
    void take_entries(Entries entries);
    void on_loaded(corvel_core::Result<corvel_core::WindowLayout> result);
    void on_refreshed(corvel_core::Result<std::string> name, corvel_core::Result<corvel_core::WindowLayout> layout);
    void on_saved(Entries pending_saved, corvel_core::Result<void> result);
    // Redraws everything from the state; geometry_changed() only what a drag step changes.
    void notify();
    void geometry_changed();
    QWidget* build_failure_face();
    QWidget* build_editor_face();

    std::filesystem::path path_;
    std::string name_;
    Entries entries_;
    Entries saved_;
    LayoutHistory history_;
    std::optional<std::string> selected_;
    std::optional<std::string> hovered_;
    std::optional<WindowDrag> drag_;
    Neocom neocom_;
    editor::LoadState load_state_ = editor::LoadState::loading();
    editor::AfterSave after_save_;
    CanvasBounds canvas_bounds_;
    PointF pan_anchor_;
    CanvasPointer pointer_ = CanvasPointer::Idle;
    View view_;
    bool compact_default_ = false;
    bool file_changed_ = false;
    bool saving_ = false;
    bool snap_ = true;
    bool show_closed_ = false;
    bool docked_ = false;

    std::array<QLineEdit*, 4> geometry_inputs_{};
    QWidget* banner_ = nullptr;
    QStackedLayout* faces_ = nullptr;
    QLabel* failure_text_ = nullptr;
    WindowList* list_ = nullptr;
    LayoutCanvas* canvas_ = nullptr;
    WindowInspector* inspector_ = nullptr;
    LayoutToolbar* toolbar_ = nullptr;
};

// The window title for a display name: "Window Layout — <name>".
QString window_title(const QString& name);

} // namespace corvel::layout_editor
