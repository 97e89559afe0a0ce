/*
 * Exercises the file prompts, the folder they start in, the clipboard and the opening of web
 * addresses. A prompt call returns at once and answers later through a handler, which the fixture
 * counts and records; a test finds the open dialog, chooses or cancels, and waits for the answer
 * or for the dialog to go. Folders come from a replaced environment, where Downloads does not
 * exist until a test creates it, and that decides where prompts start. Theme and clipboard are
 * shared by the whole process.
 */
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/contrast.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/url_recorder.hpp"
#include "desktop/browser.hpp"
#include "desktop/clipboard.hpp"
#include "desktop/file_prompts.hpp"
#include "os/path_text.hpp"
#include "os/platform.hpp"
#include "ui/theme.hpp"

#include "corvel-core/tests/testing/scoped_environment.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

namespace corvel::desktop {
namespace {

class FilePrompts : public ::testing::Test {
protected:
    FilePrompts()
    {
        window_.resize(640, 480);
        window_.show();
    }

    // The handler writes into this fixture, so a test has to close its prompts before it ends: a
    // prompt that goes down with its window still answers, and `last_` is destroyed before
    // `window_`.
    PromptHandler recorder()
    {
        return [this](const PromptAnswer& answer) {
            ++answers_;
            last_ = answer;
        };
    }

    // Members are initialised in the order they are declared: first the replaced environment, then
    // the application, and then the window, as a QWidget cannot be made before a QApplication
    // exists.
    corvel_core::testing::ScopedEnvironment env_;
    QApplication& application_ = testing::qt_application();
    QWidget window_;
    int answers_ = 0;
    PromptAnswer last_; // the latest of the answers_ counted
};

TEST_F(FilePrompts, AnOpenPromptIsWindowModalLabelsItsAcceptButtonAndAnswersOnce)
{
    const auto archive = env_.home() / "export.zip";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the prompt, which accepts only existing files, is asked to choose it.
    std::ofstream(archive) << "zip";
    // Without this folder the prompt would start in the home folder instead, as the
    // SaveStartFolder test shows.
    std::filesystem::create_directories(env_.downloads());
    prompt_open(window_, OpenMode::File, QStringLiteral("Import EVE Settings"), recorder());
    EXPECT_EQ(answers_, 0) << "the call returns before any answer";

    auto* dialog = testing::open_file_prompt();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(os::path_from_qt(dialog->directory().absolutePath()), env_.downloads())
        << "a folder of the player's, not the one the program runs in";
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Import EVE Settings"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->nameFilters().join(QString()).contains(QStringLiteral("*"))) << "no filter of our own";

    ASSERT_TRUE(testing::choose_in_file_prompt(archive));
    ASSERT_EVENTUALLY_EQ(answers_, 1);
    EXPECT_EQ(last_.outcome, PromptOutcome::Chosen);
    ASSERT_EQ(last_.paths.size(), 1u);
    EXPECT_EQ(last_.paths[0], archive);
    // The answered dialog is still to be cleaned up. Running the queued work gives that a chance
    // to happen, and its end must not be reported as a second, Gone answer.
    testing::run_queued_work();
    EXPECT_EQ(answers_, 1) << "closing the answered prompt adds nothing";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FilePrompts, CancelledAndGonePromptsCarryNoPath)
{
    prompt_open(window_, OpenMode::Files, QStringLiteral("Open file..."), recorder());
    ASSERT_TRUE(testing::cancel_file_prompt());
    ASSERT_EVENTUALLY_EQ(answers_, 1);
    EXPECT_EQ(last_.outcome, PromptOutcome::Cancelled);
    EXPECT_TRUE(last_.paths.empty());

    {
        // This window has a scope of its own so that it is destroyed while its prompt is still
        // open.
        QWidget closing;
        closing.show();
        prompt_open(closing, OpenMode::File, QStringLiteral("Open file..."), recorder());
        ASSERT_NE(testing::open_file_prompt(), nullptr);
    }
    // One Cancelled and one Gone make 2. The count is checked without waiting, so the second
    // answer has to come during the destruction of the window and not from a later event.
    EXPECT_EQ(answers_, 2);
    EXPECT_EQ(last_.outcome, PromptOutcome::Gone);
    EXPECT_TRUE(last_.paths.empty());
}

TEST_F(FilePrompts, AFolderPromptIsTitledOpensAtItsStartListsOnlyFoldersAndAnswersTheFolder)
{
    const auto folder = env_.home() / "EVE settings";
    // Creates the folder and one inside it in a single call. Choosing the outer folder, where the
    // prompt already stands, must answer that folder and not the one listed in it.
    std::filesystem::create_directories(folder / "inner");
    prompt_folder(window_, QStringLiteral("Select EVE Settings Folder"), folder, recorder());
    auto* dialog = testing::open_file_prompt();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select EVE Settings Folder"));
    EXPECT_EQ(os::path_from_qt(dialog->directory().absolutePath()), folder);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Select EVE Settings Folder"));
    ASSERT_TRUE(testing::choose_in_file_prompt(folder));
    ASSERT_EVENTUALLY_EQ(answers_, 1);
    EXPECT_EQ(last_.outcome, PromptOutcome::Chosen);
    ASSERT_EQ(last_.paths.size(), 1u);
    EXPECT_EQ(last_.paths[0], folder);
}

// A start folder that is missing, or none, leaves no prompt in the folder the program runs in.
TEST_F(FilePrompts, APromptWhoseStartIsMissingStartsInAFolderOfThePlayers)
{
    std::filesystem::create_directories(env_.downloads());
    // The first start names a folder that was never created, the second is an empty path. Both
    // have to end up in Downloads, for the folder prompt and the save prompt alike.
    for (const auto& start : {env_.home() / "gone", std::filesystem::path()}) {
        SCOPED_TRACE(start.string());
        prompt_folder(window_, QStringLiteral("Select EVE Settings Folder"), start, recorder());
        auto* folder_prompt = testing::open_file_prompt();
        ASSERT_NE(folder_prompt, nullptr);
        EXPECT_EQ(os::path_from_qt(folder_prompt->directory().absolutePath()), env_.downloads());
        ASSERT_TRUE(testing::cancel_file_prompt());
        // The next prompt is looked up as the open one, so the cancelled one must be gone before
        // it is made.
        ASSERT_EVENTUALLY(QApplication::activeModalWidget() == nullptr);

        prompt_save(window_, start, QStringLiteral("fleet.cvshare"), recorder());
        auto* save_prompt = testing::open_file_prompt();
        ASSERT_NE(save_prompt, nullptr);
        EXPECT_EQ(os::path_from_qt(save_prompt->directory().absolutePath()), env_.downloads());
        ASSERT_TRUE(testing::cancel_file_prompt());
        ASSERT_EVENTUALLY(QApplication::activeModalWidget() == nullptr);
    }
}

TEST_F(FilePrompts, ASavePromptStartsInTheGivenFolderWithTheSuggestedName)
{
    std::filesystem::create_directories(env_.downloads());
    // Downloads was created just above, so player_folder() gives that folder here.
    prompt_save(window_, player_folder(), QStringLiteral("corvel-export-1700000000123.zip"), recorder());
    auto* dialog = testing::open_file_prompt();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(os::path_from_qt(dialog->directory().absolutePath()), env_.downloads());
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(os::path_from_qt(dialog->selectedFiles()[0]), env_.downloads() / "corvel-export-1700000000123.zip");
    // QFileDialog appends its default suffix to a name typed without one. Leaving it empty is what
    // lets "my archive" come back below exactly as chosen.
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({QStringLiteral("ZIP archives (*.zip)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("ZIP archives (*.zip)")) << "the file's own kind first";

    const auto chosen = env_.home() / "my archive";
    ASSERT_TRUE(testing::choose_in_file_prompt(chosen));
    ASSERT_EVENTUALLY_EQ(answers_, 1);
    EXPECT_EQ(last_.outcome, PromptOutcome::Chosen);
    ASSERT_EQ(last_.paths.size(), 1u);
    EXPECT_EQ(last_.paths[0], chosen) << "no extension is added";

    // A share file is offered as its kind; a name of no kind of Corvel's, as any file.
    const std::pair<QString, QStringList> kinds[] = {
        {QStringLiteral("Tranquility-fleet.cvshare"),
         {QStringLiteral("Corvel share files (*.cvshare)"), QStringLiteral("All files (*)")}},
        {QStringLiteral("notes.txt"), {QStringLiteral("All files (*)")}},
    };
    // Only the list of filters matters here; the answers to these cancelled prompts are counted
    // but not looked at.
    for (const auto& [name, filters] : kinds) {
        prompt_save(window_, player_folder(), name, recorder());
        auto* kind_prompt = testing::open_file_prompt();
        ASSERT_NE(kind_prompt, nullptr);
        EXPECT_EQ(kind_prompt->nameFilters(), filters) << name.toStdString();
        ASSERT_TRUE(testing::cancel_file_prompt());
        ASSERT_EVENTUALLY(QApplication::activeModalWidget() == nullptr);
    }
}

// The prompt is drawn in the program's theme, as the window under it is: mostly its background, and the suggested
// name, selected, readable on its highlight. (On Linux the system's dialogs keep the desktop's look.)
TEST_F(FilePrompts, APromptIsDrawnInTheWindowsTheme)
{
    // The theme is one instance for the whole process and the loop changes it, so the
    // application's state is put under the care of this object until the test ends.
    const testing::KeptAppState kept;
    std::filesystem::create_directories(env_.downloads() / "EVE exports");
    for (const auto mode : {ui::ThemeMode::Dark, ui::ThemeMode::Light}) {
        SCOPED_TRACE(mode == ui::ThemeMode::Dark ? "dark" : "light");
        ui::Theme::instance().apply(mode);
        prompt_save(window_, env_.downloads(), QStringLiteral("Tranquility-fleet.cvshare"), recorder());
        auto* dialog = testing::open_file_prompt();
        ASSERT_NE(dialog, nullptr);
        // Qt's own dialog is used exactly where the system's dialogs do not follow the theme. The
        // drawing and the name field examined below are those of Qt's widgets.
        EXPECT_EQ(dialog->testOption(QFileDialog::DontUseNativeDialog), !os::system_file_dialogs_follow_the_theme());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Drawn by the widgets themselves: a grab of the screen gives nothing under Wine.
        const QImage drawn = dialog->grab().toImage();
        const QColor background = ui::theme().background;
        // Every second pixel of every second row is looked at, a quarter of the image, and near
        // colours count as background too. The count times 4 estimates the whole area, and times 2
        // more asks for half: for 800 x 600 there are 120000 samples, and 60001 near ones give
        // 480008, just above 480000.
        int near_background = 0;
        for (int y = 0; y < drawn.height(); y += 2)
            for (int x = 0; x < drawn.width(); x += 2)
                if (testing::contrast_ratio(drawn.pixelColor(x, y), background) < 1.5)
                    ++near_background;
        EXPECT_GT(near_background * 4 * 2, drawn.width() * drawn.height()) << "at least half of it the background";

        // The object name comes from Qt's own dialog form and not from this program, so a change
        // in Qt could make this lookup fail.
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        ASSERT_EQ(name->selectedText().toStdString(), "Tranquility-fleet.cvshare");
        // The selection: the start of the text, its middle rows; its commonest colour is the highlight.
        const QPoint field = name->mapTo(dialog, QPoint(0, 0));
        // Stays inside the highlighted text: it starts 8 pixels in and is 8 narrower than the
        // text, so both end at the same place. With the field at x 100 and a text 150 wide it
        // covers 108 to 249. Widget coordinates serve as image pixels, which holds at a device
        // pixel ratio of 1.
        const QRect selected(field.x() + 8, field.y() + name->height() / 2 - 4,
                             name->fontMetrics().horizontalAdvance(name->selectedText()) - 8, 8);
        std::map<QRgb, int> counts;
        for (int y = selected.top(); y <= selected.bottom(); ++y)
            for (int x = selected.left(); x <= selected.right(); ++x)
                ++counts[drawn.pixel(x, y)];
        // The projection picks the count from each entry, so the result is the colour seen most
        // often. The highlight wins because letters cover less of the strip than the space around
        // them.
        const QColor highlight(std::ranges::max_element(counts, {}, &std::pair<const QRgb, int>::second)->first);
        // Smoothed letter edges give many colours between highlight and text. The one that stands
        // out most from the highlight is taken as the text's colour.
        double strongest = 1.0;
        for (const auto& [pixel, count] : counts)
            strongest = std::max(strongest, testing::contrast_ratio(QColor(pixel), highlight));
        EXPECT_GE(strongest, 4.5) << "selected text on " << highlight.name().toStdString();
        ASSERT_TRUE(testing::cancel_file_prompt());
        ASSERT_EVENTUALLY(QApplication::activeModalWidget() == nullptr);
    }
}

TEST(SaveStartFolder, DownloadsThenProfileThenTemporaryFolder)
{
    corvel_core::testing::ScopedEnvironment env;
    // The three answers are reached in order by taking away one possibility at a time, so this
    // check must come before Downloads is created. The folder is looked up on each call, as the
    // changing answers show.
    EXPECT_EQ(player_folder(), env.home()) << "Downloads is named but does not exist";
    std::filesystem::create_directories(env.downloads());
    EXPECT_EQ(player_folder(), env.downloads());
    env.unset("XDG_DOWNLOAD_DIR");
    // A relative home cannot serve as a start folder. With the variable for Downloads gone as
    // well, only the temporary folder is left.
    env.set("HOME", "relative");
    EXPECT_EQ(player_folder(), env.temp());
}

TEST(Clipboard, HoldsOnePlainText)
{
    (void)testing::qt_application();
    put_on_clipboard(QStringLiteral("cvshare1:abc"));
    EXPECT_EQ(clipboard_text(), QStringLiteral("cvshare1:abc"));
    // A null string has to replace the earlier text; if it were skipped as nothing to do, the old
    // share text would stay on the clipboard.
    put_on_clipboard(QString());
    EXPECT_TRUE(clipboard_text().isEmpty());
}

TEST(Browser, AddressesReachTheHandlerNotTheNetwork)
{
    (void)testing::qt_application();
    // Has to exist before the address is opened, so that the address lands here and no real
    // browser is started. The test then expects it exactly once and unchanged.
    testing::UrlRecorder recorder;
    EXPECT_TRUE(open_in_browser(QUrl(QStringLiteral("https://example.invalid/releases/v0.9.0"))));
    ASSERT_EQ(recorder.opened().size(), 1u);
    EXPECT_EQ(recorder.opened()[0].toString(), QStringLiteral("https://example.invalid/releases/v0.9.0"));
}

} // namespace
} // namespace corvel::desktop
