#pragma once

#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

namespace corvel::editor {
class EditorFace;
class FileFlows;
} // namespace corvel::editor

namespace corvel::store {
class Store;
}

namespace corvel::layout_editor {

class LayoutDocument;
class LayoutCanvas;
class WindowInspector;
class WindowList;

// The window layout editor of one character file: its document, the editor's face (loading, failure, file-changed
// banner) and, on the editor face, the window list, the canvas, the inspector and the save bar over that document. It
// reads and writes the file through its file flows, which hand the results to the document.
class LayoutEditor final : public QWidget {
    Q_OBJECT

public:
    // Starts reading `path` once shown; `name` is the file's display name for the title. `store` is rescanned after
    // each save, and each of its rescans rechecks the file.
    LayoutEditor(store::Store& store, std::filesystem::path path, std::string name, QWidget* parent = nullptr);
    ~LayoutEditor() override;

    LayoutDocument& document() const { return *document_; }
    editor::FileFlows& files() const { return *files_; }
    editor::EditorFace& face() const { return *face_; }
    // The panes, built after the window's first frame (face().built()).
    LayoutCanvas& canvas() const { return *canvas_; }
    WindowInspector& inspector() const { return *inspector_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    LayoutDocument* document_;
    std::unique_ptr<editor::FileFlows> files_;
    editor::EditorFace* face_ = nullptr;
    WindowList* list_ = nullptr;
    LayoutCanvas* canvas_ = nullptr;
    WindowInspector* inspector_ = nullptr;
};

// The window title for a display name: "Window Layout — <name>".
QString window_title(const QString& name);

} // namespace corvel::layout_editor
