/*
 * Runs the reading, rereading and saving of one editor's file as jobs whose results go to the
 * document through hand-over callbacks. The job lambdas work on captured values, and the lambdas
 * beside them take the results to the document. The version the document holds ties the flows
 * together: load and recheck store what a read found, save passes it on as the version to write
 * over, and saved replaces it. A finished write refreshes the store, whose Refreshed event leads
 * back into recheck.
 */
#include "editor/file_flows.hpp"

#include "editor/document_state.hpp"
#include "os/path_text.hpp"
#include "store/store.hpp"
#include "store/store_event.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/aliases.hpp>

#include <QWidget>

#include <string>
#include <utility>

namespace corvel::editor {
namespace {

// A rescan's read: the file's display name and its content, read again.
struct Reread {
    corvel_core::Result<std::string> name;
    FileRead content;
};

} // namespace

// The initialisers run in the order the class declares its members: document_ comes from file_
// once that is set, and path_ from document_. Declaring them in another order would read a member
// before it is set.
FileFlows::FileFlows(QWidget& editor, std::unique_ptr<EditorFile> file, store::Store& store)
    : editor_(editor), file_(std::move(file)), document_(file_->document()), store_(store), path_(document_.path())
{
    // The editor is the context of both callbacks here, so they end with it and not with the
    // flows: the flows have to live as long as the editor can receive events.
    QObject::connect(&store_, &store::Store::store_event, &editor_,
                     [this](const store::StoreEvent& event) { recheck(event); });
    QMetaObject::invokeMethod(
        &editor_, [this] { load(); }, Qt::QueuedConnection);
}

FileFlows::~FileFlows() = default;

void FileFlows::bind_window(EditorWindow& window, actions::EditorKeyContext keys,
                            const std::function<QString(const QString&)>& title)
{
    window.set_title(title(QString::fromStdString(document_.name())));
    QObject::connect(&document_, &DocumentState::name_changed, &window,
                     [&window, title](const QString& name) { window.set_title(title(name)); });
    window.set_close_guard(close_guard());
    actions::bind_editor_keys(window, keys,
                              {[this] { document_.undo(); }, [this] { document_.redo(); }, [this] { save_action(); }});
}

void FileFlows::load()
{
    document_.begin_load();
    tasks::run_job(editor_, file_->read_job(), [this](QWidget&, FileRead read) {
        // A failed read has no version, so the held one stays. The hand-over still runs, because
        // it also brings the failure's text.
        if (read.version)
            document_.hold_version(std::move(*read.version));
        read.hand_over(ReadKind::Load);
    });
}

void FileFlows::save()
{
    // Read once, so the write and the later toast agree about the backup even if the setting
    // changes while the job runs.
    const bool backup = store_.config().auto_backup;
    auto start = file_->begin_save();
    // On the one write worker: never beside a copy, an import or another save of this file; quitting waits.
    tasks::run_write_job(
        editor_, [write = std::move(start.write), over = document_.version(), backup] { return write(over, backup); },
        [this, ended = std::move(start.ended), backup](
            QWidget&, const corvel_core::Result<corvel_core::WriteOver>& result) { saved(ended, backup, result); });
}

void FileFlows::save_action()
{
    if (document_.unsaved_edits() && !document_.saving())
        save();
}

void FileFlows::save_then(std::function<void()> then)
{
    // Registered before any save starts. With a save already running nothing more is started here:
    // its end reaches saved, which settles the wait.
    after_save_.wait(std::move(then));
    if (!document_.saving())
        save();
}

EditorWindow::CloseGuard FileFlows::close_guard()
{
    return {[this] { return document_.unsaved_edits(); },
            [this](std::function<void()> then) { save_then(std::move(then)); }};
}

void FileFlows::recheck(const store::StoreEvent& event)
{
    if (event.kind != store::StoreEvent::Kind::Refreshed)
        return;
    // read_job is called here, while the captures are built; only the read it returns runs inside
    // the job.
    tasks::run_job(
        editor_,
        [paths = store_.paths(), path = path_, read = file_->read_job()] {
            return Reread{corvel_core::display_name_for_file(paths, path), read()};
        },
        [this](QWidget&, Reread reread) {
            // A failed name lookup leaves the name the document already has.
            if (reread.name)
                document_.set_name(*reread.name);
            // On the editor face the content read is, from now on, what the file is known to hold: taken over, equal
            // to the saved copy, or told about under the edits. A running or failed read holds none.
            if (reread.content.version && document_.load_state().kind == dialogs::LoadState::Kind::Loaded)
                document_.hold_version(std::move(*reread.content.version));
            reread.content.hand_over(ReadKind::Recheck);
        });
}

void FileFlows::saved(const std::function<void(bool)>& ended, bool backed_up,
                      const corvel_core::Result<corvel_core::WriteOver>& result)
{
    // A refused write is a result, not an error: it has a value with written false and the version
    // found instead. It gets no toast and no refresh.
    if (result && !result->written) {
        ended(false);
        document_.refuse_save(result->version);
        (void)after_save_.save_ended(false, true);
        return;
    }
    // Held before the hand-over below, so whatever ended sets off already finds the new version.
    if (result)
        document_.hold_version(result->version);
    ended(result.has_value());
    if (!result) {
        ui::toast_error(editor_, file_->save_failed_title(),
                        ui::failure_text(os::qt_text(path_), QString::fromStdString(result.error())));
        (void)after_save_.save_ended(false, true);
        return;
    }
    ui::toast(editor_, file_->saved_title(), file_->saved_text(backed_up));
    store_.refresh();
    // Edits made during the write can call for another round: the first save ends with the
    // document dirty, the second writes the rest, and only then does the waiting action run.
    if (after_save_.save_ended(true, document_.is_dirty()))
        save();
}

} // namespace corvel::editor
