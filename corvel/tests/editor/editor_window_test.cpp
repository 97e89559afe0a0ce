/*
 * Tests what the editors share: a step held back until a save has written everything, the one
 * window kept per path, and the read, recheck and save flows. NumberDocument and NumberFile reduce
 * an editor to one integer in a text file, so FileFlows runs against real files in a temporary
 * directory. A job from NumberFile works on a copied path and start value, and a separate callback
 * hands the outcome to the document. Those outcomes arrive later, so the flow tests wait on the
 * document's state before they check the disk or go on.
 */
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/idle_store_jobs.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "editor/after_save.hpp"
#include "editor/document_state.hpp"
#include "editor/editor_window.hpp"
#include "editor/file_flows.hpp"
#include "os/path_text.hpp"
#include "store/global_store.hpp"
#include "tasks/background_job.hpp"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>

namespace corvel {
namespace {

// A file holding one number, and a document of it under the editors' protocol: enough to drive the shared flows.
struct NumberStart {
    // The number as it stood when the save began. Edits made while the write runs change the
    // document's working number, not this copy.
    int value = 0;
};

class NumberDocument final : public editor::DocumentState {
public:
    explicit NumberDocument(std::filesystem::path path) : DocumentState(std::move(path), "", nullptr) {}

    // Derived by comparison and not kept as a flag, so putting the saved number back by hand makes
    // the document clean again.
    bool is_dirty() const override { return working != saved; }
    bool loaded() const { return load_state().kind == dialogs::LoadState::Kind::Loaded; }
    // Stands for the editor face going away (a reload) and coming back.
    void set_loaded(bool loaded)
    {
        // Only the load state changes. working and saved stay as they are, so an edit made before
        // the switch is still unsaved after it.
        set_load_state(loaded ? dialogs::LoadState::loaded() : dialogs::LoadState::loading());
    }
    void apply_loaded(corvel_core::Result<int> read)
    {
        // A successful load replaces both numbers, which drops any edit and leaves the document
        // clean. A failed one keeps both and only records the error in the load state.
        if (read)
            working = saved = *read;
        set_load_state(read ? dialogs::LoadState::loaded() : dialogs::LoadState::failed(read.error()));
    }
    // Only notes what the file held, so a rescan never overwrites an edit. A failed recheck
    // empties the note.
    void apply_recheck(corvel_core::Result<int> read) { rechecked = read ? std::optional(*read) : std::nullopt; }
    NumberStart begin_save()
    {
        start_saving();
        // Counts saves begun, not saves that succeeded, which lets a test tell a step that joined
        // a running save from one that started another.
        ++saves;
        return {working};
    }
    void apply_saved(const NumberStart& start, bool succeeded)
    {
        end_saving(succeeded);
        // saved takes the number that was written, not the current one. If a save began with 2 and
        // working became 3 meanwhile, saved becomes 2 and the document stays dirty, so the edit is
        // not lost.
        if (succeeded)
            saved = start.value;
    }
    void undo() override {}
    void redo() override {}

    int working = 0;
    int saved = 0;
    int saves = 0;
    std::optional<int> rechecked;
};

// The number file as the flows read and write it, for the document of it.
class NumberFile final : public editor::EditorFile {
public:
    explicit NumberFile(NumberDocument& document) : document_(document) {}

    // A file that can't be opened reads as empty text, which read() then reports as unreadable.
    static std::string text_of(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static corvel_core::FileVersion version_of(const std::string& text)
    {
        // The version covers the bytes of the whole text, including the mark a backed-up save adds
        // after the number.
        return corvel_core::file_version(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    static corvel_core::Result<corvel_core::Versioned<int>> read(const std::filesystem::path& path)
    {
        // The number and the version both come from this one text, so they can't describe two
        // different states of the file.
        const auto text = text_of(path);
        int value = 0;
        // Extraction stops after the leading integer, so "3 backed-up" still reads as 3.
        if (!(std::istringstream(text) >> value))
            return std::unexpected(std::string("unreadable"));
        return corvel_core::Versioned<int>{value, version_of(text)};
    }
    // -100 stands for an unreadable file and is a number no test here writes.
    static int value_in(const std::filesystem::path& path) { return read(path) ? read(path)->content : -100; }

    editor::DocumentState& document() override { return document_; }
    std::function<editor::FileRead()> read_job() override
    {
        // The job copies the path and only passes the document on. The document changes when the
        // returned callback runs, not while the file is being read.
        return [path = document_.path(), &document = document_]() -> editor::FileRead {
            const auto read = NumberFile::read(path);
            const corvel_core::Result<int> content =
                read ? corvel_core::Result<int>(read->content) : std::unexpected(read.error());
            // A failed read carries no version, but its error still reaches the document through
            // the callback. The kind decides whether the content replaces the numbers or is only
            // noted.
            return {read ? std::optional(read->version) : std::nullopt, [&document, content](editor::ReadKind kind) {
                        if (kind == editor::ReadKind::Recheck)
                            document.apply_recheck(content);
                        else
                            document.apply_loaded(content);
                    }};
        };
    }
    // A negative number stands for a write the disk refuses.
    editor::FileSave begin_save() override
    {
        // Taken before the functions are built, so both the write and the report afterwards use
        // the same number, whatever is typed in between.
        const auto start = document_.begin_save();
        return {[path = document_.path(), start](const corvel_core::FileVersion& over,
                                                 bool backup) -> corvel_core::Result<corvel_core::WriteOver> {
                    if (start.value < 0)
                        return std::unexpected(std::string("Disk full"));
                    // The file is written only while it still has the version the caller expects.
                    // Otherwise it stays untouched and the version found goes back, so that a
                    // repeated save can go over it.
                    if (const auto now = version_of(text_of(path)); now != over)
                        return corvel_core::WriteOver{false, now};
                    // The temporary stream closes the file at the end of this statement, so the
                    // read on the next line sees the complete text.
                    std::ofstream(path, std::ios::trunc) << start.value << (backup ? " backed-up" : "");
                    return corvel_core::WriteOver{true, version_of(text_of(path))};
                },
                [&document = document_, start](bool written) { document.apply_saved(start, written); }};
    }
    QString saved_title() const override { return QStringLiteral("Number saved"); }
    QString saved_text(bool backed_up) const override
    {
        return backed_up ? QStringLiteral("kept a backup") : QString();
    }
    QString save_failed_title() const override { return QStringLiteral("Failed to save the number"); }

private:
    // Not owned. The document must outlive this object and the callbacks made from it, so the
    // tests declare it before the FileFlows.
    NumberDocument& document_;
};

// save_ended takes whether the save succeeded and whether edits remain, and answers whether to
// save again. A waiting step stays through (true, true), runs on (true, false) and is dropped once
// the save fails.
TEST(AfterSave, RunsOnceEverythingIsWrittenWaitsThroughEditsMadeMeanwhileAndGoesWithAFailedSave)
{
    editor::AfterSave after_save;
    int closed = 0;
    EXPECT_FALSE(after_save.save_ended(true, true)) << "nothing waits: no save again";
    after_save.wait([&] { ++closed; });
    EXPECT_TRUE(after_save.save_ended(true, true)) << "edits came meanwhile: save again";
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(after_save.save_ended(true, false));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(after_save.save_ended(true, false));
    EXPECT_EQ(closed, 1) << "it runs once";

    after_save.wait([&] { ++closed; });
    EXPECT_FALSE(after_save.save_ended(false, true));
    EXPECT_FALSE(after_save.save_ended(true, false));
    EXPECT_EQ(closed, 1) << "the failed save dropped it";
}

class EditorWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)testing::qt_application();
        store::set_global_store(store_);
    }

    editor::EditorWindow& open(const std::string& path, const QString& title, QWidget* content = nullptr)
    {
        // The builder runs only when the path has no open window. built_ therefore counts windows
        // really made, and the title given for an open path has no effect.
        return editor::open_editor_window(store_, path, [&] {
            ++built_;
            auto* window = new editor::EditorWindow(QSize(1280, 800), QSize(1040, 640), "icons/radar.svg");
            window->set_title(title);
            if (content != nullptr)
                window->set_content(content);
            return window;
        });
    }

    // Declared before the store, which is built from its path and so is also destroyed before the
    // directory.
    testing::TempDir dir_;
    store::Store store_{dir_.path(), corvel_core::Config{}, testing::idle_store_jobs()};
    int built_ = 0;
};

TEST_F(EditorWindows, OnePerPathUntilItIsClosed)
{
    auto& first = open("/a/core_user_1.dat", QStringLiteral("First"));
    EXPECT_EQ(&open("/a/core_user_1.dat", QStringLiteral("Second")), &first);
    EXPECT_EQ(built_, 1);
    EXPECT_EQ(first.windowTitle(), QStringLiteral("First"));
    EXPECT_EQ(store_.editor_window("/a/core_user_1.dat"), &first);

    auto& other = open("/a/core_user_2.dat", QStringLiteral("Other"));
    EXPECT_NE(&other, &first);
    EXPECT_EQ(built_, 2);

    // Becomes null once the widget is destroyed, so the test can wait for the deletion without
    // touching the dangling reference. first must not be used after that wait.
    QPointer<QWidget> closed(&first);
    first.close();
    ASSERT_EVENTUALLY(closed.isNull()); // closing deletes the window
    auto& reopened = open("/a/core_user_1.dat", QStringLiteral("Second"));
    EXPECT_EQ(built_, 3);
    EXPECT_EQ(reopened.windowTitle(), QStringLiteral("Second"));
    EXPECT_EQ(store_.editor_window("/a/core_user_1.dat"), &reopened);
    reopened.close();
    other.close();
}

TEST_F(EditorWindows, SizesAndPlainTitle)
{
    // Qt's automatic text format could take this title for rich text and hide the tags, so the
    // label must be set to plain text and return every character.
    auto& window = open("/a/core_user_3.dat", QStringLiteral("<b>Alt</b> & co"));
    EXPECT_EQ(window.size(), QSize(1280, 800));
    EXPECT_EQ(window.minimumSize(), QSize(1040, 640));
    auto* title = window.findChild<QLabel*>(QStringLiteral("editor-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Alt</b> & co"));
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("toggle-theme")), nullptr);
    window.close();
}

TEST_F(EditorWindows, OpensWithTheFocusOnItsContentNotOnTheTitleBar)
{
    auto* content = new QWidget;
    // A plain QWidget takes no focus by default. Without this policy the content could not hold
    // the focus the test looks for.
    content->setFocusPolicy(Qt::StrongFocus);
    auto& window = open("/a/core_user_4.dat", QStringLiteral("Focus"), content);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.focusWidget(), content);
    // The first Tab still reaches the title bar's buttons from there.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_NE(window.focusWidget(), content);
    window.close();
}

TEST(EditorFileFlows, ReadRecheckAndSaveTheFileAndRunAStepOnceTheEditsAreWritten)
{
    (void)testing::qt_application();
    const testing::TempDir dir;
    store::Store store{dir.path(), corvel_core::Config{}, testing::idle_store_jobs()};
    ASSERT_EVENTUALLY(!store.loading()); // the Store's own first scan rechecks nothing later
    const auto path = dir.path() / "core_user_7.dat";
    std::ofstream(path) << 1;
    QWidget editor;
    NumberDocument document(path);
    editor::FileFlows files(editor, std::make_unique<NumberFile>(document), store);
    editor.show();
    ASSERT_EVENTUALLY(document.loaded());
    EXPECT_EQ(document.working, 1);

    // A rescan reads the file and its display name again.
    std::ofstream(path, std::ios::trunc) << 5;
    store.refresh();
    // An empty rechecked never equals 5, so this waits for the recheck itself. working is still 1
    // afterwards.
    ASSERT_EVENTUALLY(document.rechecked == 5);
    EXPECT_EQ(document.name(), "7");

    // Asked while a save runs, a step starts no second save; the edits made meanwhile are written next, then it runs.
    int closed = 0;
    document.working = 2;
    files.save();
    files.save_then([&] { ++closed; });
    EXPECT_EQ(document.saves, 1);
    // The running save writes 2, which leaves 3 unsaved, so a second save follows and only then
    // does the step run: two saves, one close.
    document.working = 3;
    ASSERT_EVENTUALLY(closed == 1);
    EXPECT_EQ(document.saves, 2);
    EXPECT_EQ(NumberFile::value_in(path), 3);
    EXPECT_EQ(testing::last_toast(editor).texts(),
              std::pair(QStringLiteral("Number saved"), QStringLiteral("kept a backup")));

    // The Save key writes only unsaved edits on the editor face.
    files.save_action();
    document.working = 4;
    document.set_loaded(false);
    files.save_action();
    // The first key press found working and saved both at 3, the second an edit but no editor
    // face, so neither began a save.
    EXPECT_EQ(document.saves, 2);
    document.set_loaded(true);

    // A failed save names the file, says why and drops the step waiting on it.
    document.working = -1;
    // No save is running, so save_then starts one itself, and the negative number makes it fail.
    files.save_then([&] { ++closed; });
    ASSERT_EVENTUALLY(!document.saving());
    EXPECT_EQ(testing::last_toast(editor).texts(), std::pair(QStringLiteral("Failed to save the number"),
                                                             os::qt_text(path) + QStringLiteral(": Disk full")));
    document.working = 4;
    files.save();
    ASSERT_EVENTUALLY(!document.saving());
    EXPECT_EQ(NumberFile::value_in(path), 4);
    // The save of 4 succeeded, yet the count is still 1 from the earlier step: a dropped step does
    // not come back with the next good save.
    EXPECT_EQ(closed, 1);
    tasks::wait_for_write_jobs();
}

TEST(EditorFileFlows, ASaveGoesOnlyOverTheFileAsLastReadOrSavedAndElseMarksItChanged)
{
    (void)testing::qt_application();
    const testing::TempDir dir;
    store::Store store{dir.path(), corvel_core::Config{}, testing::idle_store_jobs()};
    ASSERT_EVENTUALLY(!store.loading());
    const auto path = dir.path() / "core_user_8.dat";
    std::ofstream(path) << 1;
    QWidget editor;
    NumberDocument document(path);
    editor::FileFlows files(editor, std::make_unique<NumberFile>(document), store);
    editor.show();
    ASSERT_EVENTUALLY(document.loaded());

    // Written over from outside while the editor holds an edit: the save leaves it and marks the file changed, and
    // a step waiting on the save goes.
    std::ofstream(path, std::ios::trunc) << 9;
    int closed = 0;
    document.working = 2;
    // This save expects the version of "1" but finds that of "9", so it writes nothing.
    files.save_then([&] { ++closed; });
    ASSERT_EVENTUALLY(!document.saving());
    tasks::wait_for_write_jobs();
    EXPECT_EQ(NumberFile::value_in(path), 9);
    EXPECT_TRUE(document.file_changed());
    // The refused save left saved at 1 while working is 2, so the edit is still there to be saved.
    EXPECT_TRUE(document.is_dirty());
    EXPECT_EQ(closed, 0);

    // Saving again is the save over what was found; the next one goes over what it wrote.
    files.save();
    ASSERT_EVENTUALLY(!document.saving());
    EXPECT_EQ(NumberFile::value_in(path), 2);
    EXPECT_FALSE(document.file_changed());
    document.working = 3;
    files.save();
    ASSERT_EVENTUALLY(!document.saving());
    EXPECT_EQ(NumberFile::value_in(path), 3);

    // A rescan on the editor face learns what the file holds now: a save goes over that.
    std::ofstream(path, std::ios::trunc) << 6;
    store.refresh();
    // The save must wait for this recheck. Before it, the version known is that of the text
    // holding 3, and the save would be refused.
    ASSERT_EVENTUALLY(document.rechecked == 6);
    document.working = 7;
    files.save();
    ASSERT_EVENTUALLY(!document.saving());
    EXPECT_EQ(NumberFile::value_in(path), 7);
    EXPECT_FALSE(document.file_changed());
    // Lets the write jobs end before the document, the store and the directory they use go out of
    // scope.
    tasks::wait_for_write_jobs();
}

} // namespace
} // namespace corvel
