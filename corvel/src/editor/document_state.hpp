#pragma once

#include "dialogs/load_state.hpp"

#include <corvel_core/settings/file_version.hpp>

#include <QObject>
#include <QString>

#include <filesystem>
#include <string>

namespace corvel::editor {

// What every editor's document keeps of its file besides the content: the path and display name, where the read
// and the save stand, the file-changed mark, and the version of the file that a save writes over; and the undo and
// redo every document offers. The documents hold their content and edits; the editor's file flows
// (editor::FileFlows) drive this state and hand the content to them through the editor's file (editor::EditorFile).
class DocumentState : public QObject {
    Q_OBJECT

public:
    const std::filesystem::path& path() const { return path_; }
    // The file's display name (its alias or id).
    const std::string& name() const { return name_; }
    const dialogs::LoadState& load_state() const { return load_state_; }
    // The file changed on disk under unsaved edits: found so by a recheck, or by a save that was refused.
    bool file_changed() const { return file_changed_; }
    bool saving() const { return saving_; }
    // The file as last loaded, rechecked or saved: a save writes over these bytes only.
    const corvel_core::FileVersion& version() const { return version_; }

    // The working copy differs from the saved one (the unsaved marker; a save ends with edits left).
    virtual bool is_dirty() const = 0;
    // Unsaved edits on the editor face: a running read or a failed one shows no editor, and its edits go.
    bool unsaved_edits() const { return load_state_.kind == dialogs::LoadState::Kind::Loaded && is_dirty(); }
    // One step back or forward in the document's undo history.
    virtual void undo() = 0;
    virtual void redo() = 0;

    // A read starts: the loading face, and the file-changed mark goes.
    void begin_load();
    // The file's display name read again; emits name_changed when it differs.
    void set_name(const std::string& name);
    // The version of the bytes the content came from (a read, a recheck on the editor face, a save).
    void hold_version(corvel_core::FileVersion version) { version_ = std::move(version); }
    // A save was refused: the file holds `found` instead of the version it was to go over. The file-changed mark
    // goes up, and a save from now on is the deliberate one over what was found.
    void refuse_save(corvel_core::FileVersion found);

signals:
    // Anything changed: the views bring themselves in line.
    void changed();
    void name_changed(const QString& name);

protected:
    DocumentState(std::filesystem::path path, std::string name, QObject* parent);

    // For the documents' handlers of the read, the recheck and the save; none of them emits changed().
    void set_load_state(dialogs::LoadState state) { load_state_ = std::move(state); }
    void mark_file_changed() { file_changed_ = true; }
    void start_saving() { saving_ = true; }
    // A save ended; one that succeeded takes the file-changed mark down.
    void end_saving(bool succeeded);

private:
    std::filesystem::path path_;
    std::string name_;
    dialogs::LoadState load_state_ = dialogs::LoadState::loading();
    corvel_core::FileVersion version_;
    bool file_changed_ = false;
    bool saving_ = false;
};

} // namespace corvel::editor
