#pragma once

#include "editor/document_state.hpp"
#include "layout_editor/drag_rules.hpp"
#include "layout_editor/geometry_input.hpp"
#include "layout_editor/layout_snapshot.hpp"
#include "layout_editor/neocom.hpp"
#include "layout_editor/view_transform.hpp"

#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace corvel::layout_editor {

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

// What a save writes: the windows in the file's coordinates, and the editor's list they stand for, which becomes
// the saved copy once the write succeeded.
struct SaveStart {
    Entries file_entries;
    Entries pending_saved;
};

// The window layout of one character file as the editor holds it: the working windows and the saved copy, the
// selection, the undo history, the view and filters, and every edit with its undo step. No widgets: the views
// draw from it and call its operations, and follow its signals. Edits change only the working list; the file is
// read and written by the editor's file flows (editor::FileFlows), which hand the results to the file's side.
class LayoutDocument final : public editor::DocumentState {
    Q_OBJECT

public:
    LayoutDocument(std::filesystem::path path, std::string name, QObject* parent = nullptr);

    const Entries& entries() const { return entries_; }
    const Entries& saved() const { return saved_; }
    const LayoutHistory& history() const { return history_; }
    const std::optional<std::string>& selected() const { return selected_; }
    const std::optional<std::string>& hovered() const { return hovered_; }
    const std::optional<WindowDrag>& drag() const { return drag_; }
    const Neocom& neocom() const { return neocom_; }
    bool compact_default() const { return compact_default_; }
    bool snap() const { return snap_; }
    bool show_closed() const { return show_closed_; }
    bool docked() const { return docked_; }
    CanvasPointer pointer() const { return pointer_; }
    const View& view() const { return view_; }
    const CanvasBounds& canvas_bounds() const { return canvas_bounds_; }
    // The working windows differ from the saved copy.
    bool is_dirty() const override { return entries_ != saved_; }
    // The selected window's entry; null when nothing is selected or its window is gone.
    const WindowEntry* selected_entry() const;
    ScreenSize screen_size() const { return layout_screen_size(entries_); }
    ViewTransform transform() const;
    // What the four geometry inputs show, X, Y, Width, Height: the selected window's values, or empty texts.
    std::array<QString, 4> geometry_texts() const;
    // The selected window's value of `field`; none when nothing is selected or the window has no geometry.
    std::optional<std::int64_t> geometry_value(RectField field) const;

    // History and selection.
    void undo() override;
    void redo() override;
    void reset_layout();
    void select_window(const std::string& key, bool was_open);
    void set_hovered_window(std::optional<std::string> key);

    // Inspector edits of the selected window.
    void set_window_flag(const std::function<void(WindowEntry&, bool)>& setter, bool value);
    // A text typed into the input of `field`: only an integer is taken (set_geometry_value).
    void on_geometry_input(RectField field, const QString& text);
    // A value typed for the selected window (a width below 100 or a height below 40 is raised to it), with the
    // windows stacked in it; a run of typing in one field is one undo step.
    void set_geometry_value(RectField field, std::int64_t value);

    // View and filters: window state only, never in the history.
    void zoom_at(float factor, PointF at);
    void zoom_out_clicked();
    void zoom_in_clicked();
    void fit_clicked();
    void set_docked(bool docked);
    void toggle_snap();
    void toggle_show_closed();
    // The canvas's rectangle in its window's coordinates, as last laid out (the view's arithmetic uses it).
    void set_canvas_bounds(const CanvasBounds& bounds);

    // Pointer work on the canvas, in its window's coordinates.
    void on_background_press(PointF at, bool double_click);
    void begin_window_drag(const std::string& key, ResizeEdges edges, PointF at);
    void on_pointer_move(PointF at);
    void on_pointer_release();

    // The file's side: a read's result.
    void apply_loaded(corvel_core::Result<corvel_core::WindowLayout> result);
    // The file was read again after a rescan: its Neocom values are taken, and its layout unless edits are held.
    void apply_recheck(corvel_core::Result<corvel_core::WindowLayout> layout);
    // A save starts now: what to write.
    SaveStart begin_save();
    // The save of `start` ended: on success its windows are the saved copy; edits made while it ran stay unsaved.
    void apply_saved(const SaveStart& start, bool succeeded);

signals:
    // A drag step moved the dragged window (and its stacked ones); nothing else changed.
    void geometry_changed();
    // The zoom or the pan changed.
    void view_changed();
    // Something only the canvas draws changed: the window under the pointer, the held background, its bounds.
    void canvas_changed();
    // The geometry inputs are to show geometry_texts() again (the selection or the selected window changed from
    // outside them; an edit typed into them does not rewrite them).
    void inputs_rewritten();

private:
    void apply_snapshot(LayoutSnapshot snapshot);
    void validate_selection();
    void record(std::optional<std::string> key);
    LayoutSnapshot snapshot() const;
    // The file's windows become both the working and the saved list, with an empty history.
    void take_entries(Entries entries);
    void take_file_settings(const corvel_core::WindowLayout& layout);

    Entries entries_;
    Entries saved_;
    LayoutHistory history_;
    std::optional<std::string> selected_;
    std::optional<std::string> hovered_;
    std::optional<WindowDrag> drag_;
    Neocom neocom_;
    CanvasBounds canvas_bounds_;
    PointF pan_anchor_;
    CanvasPointer pointer_ = CanvasPointer::Idle;
    View view_;
    bool compact_default_ = false;
    bool snap_ = true;
    bool show_closed_ = false;
    bool docked_ = false;
};

} // namespace corvel::layout_editor
