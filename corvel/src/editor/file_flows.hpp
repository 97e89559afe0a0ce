#pragma once

#include "actions/editor_keys.hpp"
#include "editor/after_save.hpp"
#include "editor/editor_window.hpp"

#include <corvel_core/settings/file_version.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace corvel::store {
class Store;
struct StoreEvent;
} // namespace corvel::store

namespace corvel::editor {

class DocumentState;

// Which read hands its content to the document: the first one or a reload (the content taken, or the failure
// shown), or the read again after a rescan (the content taken over, or marked as changed on disk).
enum class ReadKind : std::uint8_t { Load, Recheck };

// A read of an editor's file as the worker that made it hands it to the UI thread: the version of the bytes read
// (none when the read failed), and the hand-over of what it found, the content or the failure's text, to the
// document.
struct FileRead {
    std::optional<corvel_core::FileVersion> version;
    std::function<void(ReadKind)> hand_over;
};

// A save as it starts: the write, for a worker, of what the document gave to write (only over the version `over`,
// after a backup of the file when `backup`), and the hand-over of its end to the document: whether it was written.
struct FileSave {
    std::function<corvel_core::Result<corvel_core::WriteOver>(const corvel_core::FileVersion& over, bool backup)> write;
    std::function<void(bool written)> ended;
};

// One editor's kind of file, as its file flows read and write it for the editor's document: FormationFile and
// LayoutFile. The document never touches its file. Each read and write is one library call over owned copies, run
// on a worker, and what it found is handed to the document on the UI thread.
class EditorFile {
public:
    EditorFile() = default;
    EditorFile(const EditorFile&) = delete;
    EditorFile& operator=(const EditorFile&) = delete;
    virtual ~EditorFile() = default;

    // The document whose file this is.
    virtual DocumentState& document() = 0;
    // A read of the file, for a worker: it holds only copies, and its hand-over only the document.
    virtual std::function<FileRead()> read_job() = 0;
    // A save starts: the document gives what to write and marks the save as running.
    virtual FileSave begin_save() = 0;
    // The toasts of a save: the title of one that wrote the file and its text, told whether it kept a backup of the
    // file first; the title of one that failed.
    virtual QString saved_title() const = 0;
    virtual QString saved_text(bool backed_up) const = 0;
    virtual QString save_failed_title() const = 0;
};

// The load, recheck and save flow of one editor's file, the same for both editors. Each step starts on the UI
// thread, runs one background job over owned copies and hands its result to the document; the result is dropped
// silently when the editor's window has gone or is no longer shown. The first read starts from the event loop, once
// the window is shown (a result handed to a window not yet shown is dropped as stale); every rescan of the Store
// reads the file again. A save tells its outcome in a toast and has the Store rescan.
class FileFlows {
public:
    // The flows of `file`, whose document is that of the widget `editor` (which receives the jobs' results and
    // shows the toasts).
    FileFlows(QWidget& editor, std::unique_ptr<EditorFile> file, store::Store& store);
    ~FileFlows();

    FileFlows(const FileFlows&) = delete;
    FileFlows& operator=(const FileFlows&) = delete;

    // Makes `window` the editor's: its title (`title` of the display name) follows the file's name, closing it asks
    // about unsaved edits, and the editor's keys undo, redo and save while the focus is in it.
    void bind_window(EditorWindow& window, actions::EditorKeyContext keys,
                     const std::function<QString(const QString&)>& title);

    // Reads the file again (the edits the document held are dropped).
    void load();

    // Writes the working copy over the file as last loaded, rechecked or saved. A file that holds other bytes now
    // is left as it is, and the document marks it as changed on disk: saving again is then the deliberate save over
    // what was found.
    void save();

    // The Save key: saves only from the editor face, with edits and no save running. A reload or a failed retry
    // shows no editor, and its edits are not to be written.
    void save_action();

    // Saves (or lets the running save end, saving again when edits came meanwhile), then runs `then` once the edits
    // are written; a failed or refused save drops `then`.
    void save_then(std::function<void()> then);

    // What closing the editor's window asks about: the document's unsaved edits, saved by save_then.
    EditorWindow::CloseGuard close_guard();

private:
    void recheck(const store::StoreEvent& event);
    void saved(const std::function<void(bool)>& ended, bool backed_up,
               const corvel_core::Result<corvel_core::WriteOver>& result);

    QWidget& editor_;
    std::unique_ptr<EditorFile> file_;
    DocumentState& document_;
    store::Store& store_;
    std::filesystem::path path_;
    AfterSave after_save_;
};

} // namespace corvel::editor
