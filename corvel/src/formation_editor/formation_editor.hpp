#pragma once

#include "formation_editor/formation_document.hpp"

#include <corvel_core/share/share.hpp>
#include <corvel_core/support/result.hpp>

#include <QPointF>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvel::store {
class Store;
}

namespace corvel::editor {
class EditorFace;
class EditorWindow;
class FileFlows;
} // namespace corvel::editor

namespace corvel::formation_editor {

// The tool choices of one window: never saved, never in the undo history, fresh in every new window.
struct WindowChoices {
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
// inspector, toolbar) on the file's FormationDocument, reads and writes the file through its file flows, and holds
// the tool choices the inspector's sections share and the scrub of a coordinate field. changed() tells the views that
// the window's own state changed; the document tells its own changes.
class FormationEditor final : public QWidget {
    Q_OBJECT

public:
    // Builds the editor for the file at `path` (its display name `name`) inside `window`, where it shows its
    // toasts, and starts the first load; `store` is rescanned after each save, and each of its rescans rechecks the
    // file.
    FormationEditor(store::Store& store, std::filesystem::path path, std::string name, editor::EditorWindow& window);
    ~FormationEditor() override;

    FormationDocument& document() const { return *document_; }
    editor::FileFlows& files() const { return *files_; }
    // The face, whose views are built after the window's first frame (face().built()).
    editor::EditorFace& face() const { return *face_; }
    const FormationDrag& drag() const { return drag_; }
    const WindowChoices& choices() const { return choices_; }

    // Sharing: the selected formation or all of them as share text on the clipboard or into a share file; and
    // taking in the formations of a pack (or showing why there is none).
    void share_formations(bool only_selected, bool to_file);
    void import_share(const corvel_core::Result<corvel_core::SharePack>& result);
    void import_file_loaded(const corvel_core::Result<corvel_core::SharePack>& result) { import_share(result); }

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
    // The pointer moved during a scrub: it sets the scrubbed coordinate.
    void scrub_move(QPointF position, Qt::KeyboardModifiers modifiers);
    // A button was released: ends a scrub on the button that began it; a scrub that changed anything becomes one
    // undo step.
    void end_scrub(Qt::MouseButton released);

signals:
    // The window's own state (the tool choices, the scrub) changed.
    void changed();

private:
    void notify() { emit changed(); }

    editor::EditorWindow& window_;
    FormationDocument* document_;
    std::unique_ptr<editor::FileFlows> files_;
    editor::EditorFace* face_ = nullptr;
    FormationDrag drag_;
    WindowChoices choices_;
};

// The window title: "Probe Formations — {name}" in the current language.
QString formation_editor_title(const QString& name);

} // namespace corvel::formation_editor
