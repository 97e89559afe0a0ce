#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

class QStackedLayout;

namespace corvel::editor {
class FileChangedBanner;
class LoadFailedBody;
} // namespace corvel::editor

namespace corvel::store {
struct StoreEvent;
}

namespace corvel::layout_editor {

class LayoutDocument;
class LayoutCanvas;
class WindowInspector;
class WindowList;

// The window layout editor of one character file: its document, the editor shell's faces (loading, failure,
// file-changed banner) and, on the editor face, the window list, the canvas, the inspector and the save bar over
// that document. It reads and writes the file on background jobs and hands the results to the document.
class LayoutEditor final : public QWidget {
    Q_OBJECT

public:
    // Starts reading `path` once shown; `name` is the file's display name for the title.
    LayoutEditor(std::filesystem::path path, std::string name, QWidget* parent = nullptr);
    ~LayoutEditor() override;

    LayoutDocument& document() const { return *document_; }
    LayoutCanvas& canvas() const { return *canvas_; }
    WindowInspector& inspector() const { return *inspector_; }

    // Reads the file again (the edits it held are dropped).
    void load();
    // Writes the working windows, whatever the document holds.
    void save();
    // The Save key: saves only when loaded, edited and not already saving.
    void on_save_action();
    // Saves (or lets the running save end, saving again when edits came meanwhile), then runs `then` once the
    // edits are written; a failed save drops `then`.
    void save_then(std::function<void()> then);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void on_store_event(const store::StoreEvent& event);
    void sync_face();
    // Tab follows reading order; run again whenever controls come or go.
    void order_tabs();

    LayoutDocument* document_;
    editor::FileChangedBanner* banner_;
    QStackedLayout* faces_;
    editor::LoadFailedBody* failed_;
    WindowList* list_ = nullptr;
    LayoutCanvas* canvas_ = nullptr;
    WindowInspector* inspector_ = nullptr;
};

// The window title for a display name: "Window Layout — <name>".
QString window_title(const QString& name);

} // namespace corvel::layout_editor
