#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace corvel::dialogs {
class LoadFaces;
} // namespace corvel::dialogs

namespace corvel::editor {

class DocumentState;
class FileChangedBanner;

// What an editor's face is made of, fixed when it is built.
struct EditorFaceSpec {
    // The failure face's title.
    std::string failed_title_key;
    // The editor face: the editor's panes and its save bar, filled by `parts` (each builds one pane or bar into it)
    // once the window shows its loading face.
    QWidget* content = nullptr;
    std::vector<std::function<void()>> parts;
    // The widget in the content that the keyboard goes back to once a button of the face did its work (the button
    // is hidden or disabled by then); asked only once the parts are built.
    std::function<QWidget*()> focus;
    // Reads the file again, and saves the edits (the editor's file flows).
    std::function<void()> reload;
    std::function<void()> save;
};

// The one face of every editor, following its document: the file-changed banner (Reload, Save over it) above the
// face of the load state: the loading text, the failure with its text and Retry, or the editor itself. The face is
// shown first, with the loading text; the editor's parts are built after that frame, and the editor shows once its
// file is read and its parts are built. The tab chain follows whatever it shows.
class EditorFace final : public QWidget {
    Q_OBJECT

public:
    EditorFace(DocumentState& document, EditorFaceSpec spec, QWidget* parent = nullptr);

    // Puts the keyboard on the content's focus widget, or on the face itself while the content is not shown; it
    // goes on to the content once the content shows.
    void focus_content();

    // Whether the editor's parts are built (the editor shows once its file is read too).
    bool built() const;

signals:
    void parts_built();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The content's focus widget, or the face itself while the content is not shown.
    QWidget* focus_target();
    void sync();

    DocumentState& document_;
    std::function<QWidget*()> focus_;
    FileChangedBanner* banner_;
    dialogs::LoadFaces* faces_;
    QWidget* content_;
    bool homed_ = false;
};

} // namespace corvel::editor
