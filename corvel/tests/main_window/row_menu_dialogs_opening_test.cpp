// The dialogs an account row's menu opens over its file: each shows at once with its loading face while a worker
// reads the file, then its content; a failed read closes it with the error toast, and closing it meanwhile is safe.
#include "confirmations/confirmations_dialog.hpp"
#include "corvel/tests/testing/account_row_menu.hpp"
#include "corvel/tests/testing/first_frame.hpp"
#include "corvel/tests/testing/shown_content.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "corvel/tests/testing/worker_gate.hpp"
#include "drone_groups/drone_groups_dialog.hpp"
#include "tasks/background_job.hpp"

#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/sections/drone_groups.hpp>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace corvel::main_window {
namespace {

using corvel_core::testing::FaultyFileSystem;
using corvel_core::testing::FileCall;
using testing::AccountDialogs;

// One dialog of the account row's menu.
struct RowMenuDialog {
    // Text of the menu item as the menu shows it: opened_dialog picks the item by it, and each
    // test traces it to tell which dialog failed.
    const char* item;
    // A control of the content, built only once the file is read.
    const char* content;
    // First part of the toast's line; the failed-read test joins it with the path and the reason.
    const char* failed_title;
    // The library's read of the file, for the text of its failure.
    std::function<std::string(const std::filesystem::path&)> read_error;
};

// Each test walks this table in one window, so a round has to leave no dialog open for the next.
const RowMenuDialog row_menu_dialogs[] = {
    {"Confirmations", "confirmations-search", "Failed to read confirmations",
     [](const std::filesystem::path& path) {
         const auto read = corvel_core::read_confirmations(path);
         // A read that succeeds gives the word "read", which then stands as the reason in the
         // expected toast line and fails the comparison rather than passing unnoticed.
         return read ? std::string("read") : read.error();
     }},
    {"Drone groups", "drone-tile-garde", "Failed to read drone groups",
     [](const std::filesystem::path& path) {
         const auto read = corvel_core::read_drone_groups(path);
         return read ? std::string("read") : read.error();
     }},
};

// The file's raw content, for comparing before and after. Binary mode keeps line ends as they are;
// a file that can't be opened gives an empty string.
std::string bytes_of(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// False for a child that doesn't exist as well as for a hidden one, so a false result alone
// doesn't tell whether the face was built.
bool face_shown(const QWidget& dialog, const char* name)
{
    const auto* face = dialog.findChild<QWidget*>(QString::fromUtf8(name));
    return face != nullptr && face->isVisible();
}

class RowMenuDialogsOpening : public AccountDialogs {
protected:
    // Returns whatever modal dialog is active right after the menu choice, without waiting for the
    // file; null when none opened.
    QWidget* opened_dialog(const RowMenuDialog& dialog)
    {
        choose_from_row_menu(QString::fromUtf8(dialog.item));
        return QApplication::activeModalWidget();
    }
};

TEST_F(RowMenuDialogsOpening, TheClickShowsTheLoadingFaceAndTheContentComesOnceTheFileIsRead)
{
    for (const auto& dialog : row_menu_dialogs) {
        SCOPED_TRACE(dialog.item);
        FaultyFileSystem files;
        testing::WorkerGate read;
        // Holds the worker where it opens the file until read.open(), so the loading state lasts
        // as long as the checks need it.
        files.before(FileCall::open, path_.string(), read.waiter());
        bool loading_painted = false;
        // Set up before the click, since the dialog's first frame may be painted while the click
        // is still being handled.
        const testing::FirstFrame first_frame(
            [](const QWidget& window) { return qobject_cast<const QDialog*>(&window) != nullptr; },
            [&](QWidget& window) {
                loading_painted = face_shown(window, "editor-loading") && !testing::shows_content(window);
            });

        // QPointer turns null if the dialog is deleted, where a plain pointer would dangle.
        QPointer<QWidget> opened = opened_dialog(dialog);
        ASSERT_NE(opened, nullptr) << "open in the click, before the read";
        EXPECT_TRUE(opened->isVisible());
        EXPECT_TRUE(face_shown(*opened, "editor-loading"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return first_frame.painted(); }, 10000));
        EXPECT_TRUE(loading_painted);
        // The frame is out and the read still held: nothing of the content is built meanwhile.
        QCoreApplication::processEvents();
        EXPECT_TRUE(face_shown(*opened, "editor-loading"));
        EXPECT_EQ(opened->findChild<QWidget*>(QString::fromUtf8(dialog.content)), nullptr);

        read.open();
        ASSERT_TRUE(testing::wait_for_content(*opened));
        EXPECT_FALSE(face_shown(*opened, "editor-loading"));
        auto* content = opened->findChild<QWidget*>(QString::fromUtf8(dialog.content));
        ASSERT_NE(content, nullptr);
        EXPECT_TRUE(content->isVisible());
        opened->close();
    }
}

TEST_F(RowMenuDialogsOpening, ClosedWhileTheFileIsReadItGoesAndWritesNothing)
{
    // Taken once, before both dialogs, so a write by either one shows in the comparison at the
    // end.
    const auto before = bytes_of(path_);
    for (const auto& dialog : row_menu_dialogs) {
        SCOPED_TRACE(dialog.item);
        {
            FaultyFileSystem files;
            testing::WorkerGate read;
            files.before(FileCall::open, path_.string(), read.waiter());
            QPointer<QWidget> opened = opened_dialog(dialog);
            ASSERT_NE(opened, nullptr);
            QTest::keyClick(opened, Qt::Key_Escape);
            // Null means the dialog is deleted, not merely hidden. The gate is still shut here, so
            // it goes without waiting for the read.
            ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isNull(); }, 10000)) << "Esc closes the loading dialog";
            read.open();
        }
        // The read's end finds no dialog.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // A write still queued would otherwise land after the comparison and be missed.
    tasks::wait_for_write_jobs();
    EXPECT_EQ(bytes_of(path_), before);
    EXPECT_FALSE(std::filesystem::exists(path_.parent_path() / "backups"));
}

TEST_F(RowMenuDialogsOpening, AFailedReadClosesTheDialogAndShowsTheErrorToastWithTheReason)
{
    for (const auto& dialog : row_menu_dialogs) {
        SCOPED_TRACE(dialog.item);
        // On the heap so the refusal can be lifted mid-round. It stands before read_error runs, so
        // the direct read and the dialog's read meet the same refusal.
        auto refusing = std::make_unique<FaultyFileSystem>(std::vector{corvel_core::testing::refused_opening(path_)});
        const auto reason = dialog.read_error(path_);
        // Toasts of an earlier round may still show, so the test counts from here: with 1 showing,
        // it expects 2.
        const auto before = testing::shown_toasts(*f.window).size();
        QPointer<QWidget> opened = opened_dialog(dialog);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened == nullptr || !opened->isVisible(); }, 10000));
        // Lets the workers finish before the refusing file system is taken away under them.
        corvel::tasks::job_pool().waitForDone();
        refusing.reset();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        const auto toasts = testing::shown_toasts(*f.window);
        ASSERT_EQ(toasts.size(), before + 1);
        EXPECT_EQ(toasts.back().kind.toStdString(), "error");
        // For the first row the line reads "Failed to read confirmations / ", then the path, a
        // colon and the library's reason.
        EXPECT_EQ(toasts.back().line().toStdString(),
                  std::string(dialog.failed_title) + " / " + path_.string() + ": " + reason);
    }
}

} // namespace
} // namespace corvel::main_window
