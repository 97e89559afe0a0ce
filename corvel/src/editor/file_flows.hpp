#pragma once

#include "actions/editor_keys.hpp"
#include "editor/after_save.hpp"
#include "editor/document_state.hpp"
#include "editor/editor_window.hpp"
#include "i18n/i18n.hpp"
#include "os/path_text.hpp"
#include "store/store.hpp"
#include "store/store_event.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/file_version.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>
#include <QWidget>

#include <concepts>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace corvel::editor {

// What an editor's document does for the file flows besides its DocumentState, under the names every editor's
// document implements. The document never touches its file: FileFlows reads and writes it and hands each result
// here.
template <class Document, class Content, class SaveStart>
concept EditorDocument = std::derived_from<Document, DocumentState> &&
    requires(Document& document, corvel_core::Result<Content> read, const SaveStart& start)
{
    // A read's result: the content, or the failure's text (what the document held stays).
    document.apply_loaded(std::move(read));
    // The file read again after a rescan: its content, taken over or marked as changed on disk.
    document.apply_recheck(std::move(read));
    // A save starts (what to write, the save marked as running), then how it ended.
    {
        document.begin_save()
        } -> std::same_as<SaveStart>;
    document.apply_saved(start, true);
    document.undo();
    document.redo();
};

// An editor's kind of file: its document, its reading and writing (each one library call, run on a worker) and the
// translation keys of what a save tells.
template <class File>
concept EditorFile = EditorDocument<typename File::Document, typename File::Content, typename File::SaveStart> &&
    requires(const std::filesystem::path& path, const typename File::SaveStart& start,
             const corvel_core::FileVersion& over, bool backup)
{
    // The content with the version of the bytes it was read from.
    {
        File::read(path)
        } -> std::same_as<corvel_core::Result<corvel_core::Versioned<typename File::Content>>>;
    // Writes what `start` holds, only over the version `over`, after a backup of the file when `backup`.
    {
        File::write(path, start, over, backup)
        } -> std::same_as<corvel_core::Result<corvel_core::WriteOver>>;
    {
        File::SAVED_KEY
        } -> std::convertible_to<const char*>;
    {
        File::SAVE_FAILED_KEY
        } -> std::convertible_to<const char*>;
    // The saved toast's text, told whether the save kept a backup of the file first.
    {
        File::saved_text(backup)
        } -> std::same_as<QString>;
};

// The load, recheck and save flow of one editor's file, the same for every editor. Each step starts on the UI
// thread, runs one background job over owned copies and hands its result to the document; the result is dropped
// silently when the editor's window has gone or is no longer shown. The first read starts from the event loop, once
// the window is shown (a result handed to a window not yet shown is dropped as stale); every rescan of the Store
// reads the file again. A save tells its outcome in a toast and has the Store rescan.
template <class File> class FileFlows {
    static_assert(EditorFile<File>);

public:
    using Document = typename File::Document;
    using Content = typename File::Content;

    // The flows of `document`, the document of the widget `editor` (which receives the jobs' results and shows the
    // toasts), on the document's file.
    FileFlows(QWidget& editor, Document& document, store::Store& store)
        : editor_(editor), document_(document), store_(store), path_(document.path())
    {
        QObject::connect(&store_, &store::Store::store_event, &editor_,
                         [this](const store::StoreEvent& event) { recheck(event); });
        QMetaObject::invokeMethod(
            &editor_, [this] { load(); }, Qt::QueuedConnection);
    }

    FileFlows(const FileFlows&) = delete;
    FileFlows& operator=(const FileFlows&) = delete;

    // Makes `window` the editor's: its title (`title` of the display name) follows the file's name, closing it asks
    // about unsaved edits, and the editor's keys undo, redo and save while the focus is in it.
    void bind_window(EditorWindow& window, actions::EditorKeyContext keys,
                     const std::function<QString(const QString&)>& title)
    {
        window.set_title(title(QString::fromStdString(document_.name())));
        QObject::connect(&document_, &DocumentState::name_changed, &window,
                         [&window, title](const QString& name) { window.set_title(title(name)); });
        window.set_close_guard(close_guard());
        actions::bind_editor_keys(
            window, keys, {[this] { document_.undo(); }, [this] { document_.redo(); }, [this] { save_action(); }});
    }

    // Reads the file again (the edits the document held are dropped).
    void load()
    {
        document_.begin_load();
        tasks::run_job(
            editor_, [path = path_] { return File::read(path); },
            [this](QWidget&, corvel_core::Result<corvel_core::Versioned<Content>> result) {
                if (result)
                    document_.hold_version(std::move(result->version));
                document_.apply_loaded(content_of(std::move(result)));
            });
    }

    // Writes the working copy over the file as last loaded, rechecked or saved. A file that holds other bytes now
    // is left as it is, and the document marks it as changed on disk: saving again is then the deliberate save over
    // what was found.
    void save()
    {
        const bool backup = store_.config().auto_backup;
        auto start = document_.begin_save();
        auto written = start;
        // On the one write worker: never beside a copy, an import or another save of this file; quitting waits.
        tasks::run_write_job(
            editor_,
            [path = path_, written = std::move(written), over = document_.version(), backup] {
                return File::write(path, written, over, backup);
            },
            [this, start = std::move(start), backup](
                QWidget&, const corvel_core::Result<corvel_core::WriteOver>& result) { saved(start, backup, result); });
    }

    // The Save key: saves only from the editor face, with edits and no save running. A reload or a failed retry
    // shows no editor, and its edits are not to be written.
    void save_action()
    {
        if (document_.unsaved_edits() && !document_.saving())
            save();
    }

    // Saves (or lets the running save end, saving again when edits came meanwhile), then runs `then` once the edits
    // are written; a failed or refused save drops `then`.
    void save_then(std::function<void()> then)
    {
        after_save_.wait(std::move(then));
        if (!document_.saving())
            save();
    }

    // What closing the editor's window asks about: the document's unsaved edits, saved by save_then.
    EditorWindow::CloseGuard close_guard()
    {
        return {[this] { return document_.unsaved_edits(); },
                [this](std::function<void()> then) { save_then(std::move(then)); }};
    }

private:
    struct Reread {
        corvel_core::Result<std::string> name;
        corvel_core::Result<corvel_core::Versioned<Content>> content;
    };

    static corvel_core::Result<Content> content_of(corvel_core::Result<corvel_core::Versioned<Content>> read)
    {
        if (!read)
            return std::unexpected(std::move(read.error()));
        return std::move(read->content);
    }

    void recheck(const store::StoreEvent& event)
    {
        if (event.kind != store::StoreEvent::Kind::Refreshed)
            return;
        tasks::run_job(
            editor_,
            [paths = store_.paths(), path = path_] {
                return Reread{corvel_core::display_name_for_file(paths, path), File::read(path)};
            },
            [this](QWidget&, Reread reread) {
                if (reread.name)
                    document_.set_name(*reread.name);
                // On the editor face the content read is, from now on, what the file is known to hold: taken over,
                // equal to the saved copy, or told about under the edits. A running or failed read holds none.
                if (reread.content && document_.load_state().kind == LoadState::Kind::Loaded)
                    document_.hold_version(reread.content->version);
                document_.apply_recheck(content_of(std::move(reread.content)));
            });
    }

    void saved(const typename File::SaveStart& start, bool backed_up,
               const corvel_core::Result<corvel_core::WriteOver>& result)
    {
        if (result && !result->written) {
            document_.apply_saved(start, false);
            document_.refuse_save(result->version);
            (void)after_save_.save_ended(false, true);
            return;
        }
        if (result)
            document_.hold_version(result->version);
        document_.apply_saved(start, result.has_value());
        if (!result) {
            ui::toast_error(editor_, translate(File::SAVE_FAILED_KEY),
                            ui::failure_text(os::qt_text(path_), QString::fromStdString(result.error())));
            (void)after_save_.save_ended(false, true);
            return;
        }
        ui::toast(editor_, translate(File::SAVED_KEY), File::saved_text(backed_up));
        store_.refresh();
        if (after_save_.save_ended(true, document_.is_dirty()))
            save();
    }

    QWidget& editor_;
    Document& document_;
    store::Store& store_;
    std::filesystem::path path_;
    AfterSave after_save_;
};

} // namespace corvel::editor
