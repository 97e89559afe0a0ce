#pragma once

#include "editor/after_save.hpp"
#include "editor/editor_window.hpp"
#include "i18n/i18n.hpp"
#include "platform/path_text.hpp"
#include "store/store.hpp"
#include "store/store_event.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>
#include <QWidget>

#include <concepts>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace corvel::editor {

// What an editor's document does for the file flows, under the names every editor's document implements. The
// document never touches its file: FileFlows reads and writes it and hands each result here.
template <class Document, class Content, class SaveStart>
concept EditorDocument = requires(Document& document, const Document& held, corvel_core::Result<Content> read,
                                  const std::string& name, const SaveStart& start)
{
    // The working copy differs from the saved one (the unsaved marker; a save ends with edits left).
    {
        held.is_dirty()
        } -> std::same_as<bool>;
    // Unsaved edits on the editor face: a running read or a failed one shows no editor, and its edits go.
    {
        held.unsaved_edits()
        } -> std::same_as<bool>;
    {
        held.saving()
        } -> std::same_as<bool>;
    // A read starts (the loading face; the file-changed mark goes), then its result.
    document.begin_load();
    document.apply_loaded(std::move(read));
    // The file read again after a rescan: its display name (when it could be told), then its content.
    document.set_name(name);
    document.apply_recheck(std::move(read));
    // A save starts (what to write, the save marked as running), then how it ended.
    {
        document.begin_save()
        } -> std::same_as<SaveStart>;
    document.apply_saved(start, true);
};

// An editor's kind of file: its document, its reading and writing (each one library call, run on a worker) and the
// translation keys of what a save tells.
template <class File>
concept EditorFile = EditorDocument<typename File::Document, typename File::Content, typename File::SaveStart> &&
    requires(const std::filesystem::path& path, const typename File::SaveStart& start, bool backup)
{
    {
        File::read(path)
        } -> std::same_as<corvel_core::Result<typename File::Content>>;
    // Writes what `start` holds, after a backup of the file when `backup`.
    {
        File::write(path, start, backup)
        } -> std::same_as<corvel_core::Result<void>>;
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

    // The flows of `document`, the document of the widget `editor` (which receives the jobs' results and shows the
    // toasts), on the file at `path`.
    FileFlows(QWidget& editor, Document& document, store::Store& store, std::filesystem::path path)
        : editor_(editor), document_(document), store_(store), path_(std::move(path))
    {
        QObject::connect(&store_, &store::Store::store_event, &editor_,
                         [this](const store::StoreEvent& event) { recheck(event); });
        QMetaObject::invokeMethod(
            &editor_, [this] { load(); }, Qt::QueuedConnection);
    }

    FileFlows(const FileFlows&) = delete;
    FileFlows& operator=(const FileFlows&) = delete;

    // Reads the file again (the edits the document held are dropped).
    void load()
    {
        document_.begin_load();
        tasks::run_job(
            editor_, [path = path_] { return File::read(path); },
            [this](QWidget&, corvel_core::Result<typename File::Content> result) {
                document_.apply_loaded(std::move(result));
            });
    }

    // Writes the working copy, whatever the document holds.
    void save()
    {
        const bool backup = store_.config().auto_backup;
        auto start = document_.begin_save();
        auto written = start;
        // On the one write worker: never beside a copy, an import or another save of this file; quitting waits.
        tasks::run_write_job(
            editor_,
            [path = path_, written = std::move(written), backup] { return File::write(path, written, backup); },
            [this, start = std::move(start), backup](QWidget&, const corvel_core::Result<void>& result) {
                saved(start, backup, result);
            });
    }

    // The Save key: saves only from the editor face, with edits and no save running. A reload or a failed retry
    // shows no editor, and its edits are not to be written.
    void save_action()
    {
        if (document_.unsaved_edits() && !document_.saving())
            save();
    }

    // Saves (or lets the running save end, saving again when edits came meanwhile), then runs `then` once the edits
    // are written; a failed save drops `then`.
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
        corvel_core::Result<typename File::Content> content;
    };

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
                document_.apply_recheck(std::move(reread.content));
            });
    }

    void saved(const typename File::SaveStart& start, bool backed_up, const corvel_core::Result<void>& result)
    {
        document_.apply_saved(start, result.has_value());
        if (!result) {
            ui::toast_error(editor_, translate(File::SAVE_FAILED_KEY),
                            ui::failure_text(platform::qt_text(path_), QString::fromStdString(result.error())));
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
