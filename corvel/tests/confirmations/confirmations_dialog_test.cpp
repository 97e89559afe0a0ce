/*
 * Opens a ConfirmationsDialog with two callbacks: one lists an in-memory catalog, the other only
 * records what it is asked to save, so no account file is read or written. After open() has waited
 * for the content, the tests find widgets by object names built from the dialog keys and send them
 * mouse and key events. Whether saving happened is read from saved_, and whether the dialog still
 * exists from dialog_. A closed dialog is deleted by queued work, so tests that expect it gone run
 * that work first.
 */
#include "confirmations/confirmation_row.hpp"
#include "confirmations/confirmations_dialog.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/shown_content.hpp"
#include "i18n/i18n.hpp"
#include "ui/switch.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The confirmations dialog driven by clicks and typing over a small catalog: switches, chips, search, the bulk
// buttons, expanding rows, the unsaved count and Save.
namespace corvel::confirmations {
namespace {

using corvel_core::Confirmation;
using corvel_core::ConfirmationKind;

std::vector<Confirmation> fixture_catalog()
{
    // The counts in the tests rest on this list: six dialogs, of which three are questions, two
    // are warnings and one is a welcome page.
    return {
        {"AskLogoffGame",
         ConfirmationKind::Question,
         6,
         {{"en", "Log off?"}, {"zh", "退出登录？"}},
         {{"en", "You will leave\n  the   game."}}},
        {"ConfirmJettison", ConfirmationKind::Question, 6, {{"en", "Jettison the items?"}}, {}},
        {"ExternalLinkWarning", ConfirmationKind::Warning, 1, {{"en", "Open an external link?"}}, {}},
        {"InvasionWarningUndock", ConfirmationKind::Warning, 6, {{"en", "Undock into an invasion?"}}, {}},
        {"RecustomizeCharacter", ConfirmationKind::Question, 7, {{"en", "Recustomize?"}}, {}},
        {"Welcome_Intro", ConfirmationKind::Welcome, 1, {{"en", "Welcome"}}, {}},
    };
}

// 150 dialogs listed in key order; every other one has a body, whose preview line makes its row taller.
std::vector<Confirmation> long_catalog()
{
    std::vector<Confirmation> catalog;
    for (int i = 0; i < 150; ++i) {
        // Padded to three digits, so that sorting titles as text gives numeric order: "Dialog
        // number 009" comes before "Dialog number 010", and 149 is last.
        const auto n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        catalog.push_back({"Dialog" + n,
                           ConfirmationKind::Question,
                           6,
                           {{"en", "Dialog number " + n}},
                           i % 2 == 0 ? corvel_core::LanguageMap{} : corvel_core::LanguageMap{{"en", "Body " + n}}});
    }
    return catalog;
}

class ConfirmationsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)testing::qt_application();
        window_.resize(1000, 900);
        window_.show();
    }

    // Opens a new dialog and makes it the one the helpers below work on. The loaded set plays the
    // part of what the file already suppresses, and the language affects only the catalog's texts.
    ConfirmationsDialog& open(const std::set<std::string>& loaded, std::string_view language = "en",
                              const std::vector<Confirmation>& catalog = fixture_catalog())
    {
        // The loader holds its own copies of the set, the language and the catalog, as the default
        // catalog is a temporary that ends with the call to open().
        dialog_ = new ConfirmationsDialog(
            window_, QStringLiteral("Confirmations — Main"), "/accounts/core_user_1.dat",
            [loaded, language = std::string(language), catalog]() -> corvel_core::Result<ListedConfirmations> {
                return ListedConfirmations{loaded, localized_entries(catalog, loaded, language)};
            },
            [this](std::filesystem::path path, std::set<std::string> suppressed) {
                saved_path_ = std::move(path);
                saved_ = std::move(suppressed);
            });
        dialog_->open();
        // Rows and counts can be looked up only once the loaded content is in place, so this waits
        // for it.
        EXPECT_TRUE(testing::wait_for_content(*dialog_));
        return *dialog_;
    }

    // Meant for widgets that must exist: a missing one is reported by name as a failure. For a row
    // that may be absent use row_shown().
    template <class Widget = QWidget> Widget& find(const QString& name) const
    {
        auto* found = dialog_->findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }

    void click(const QString& name) { QTest::mouseClick(&find(name), Qt::LeftButton); }
    void click_switch(const QString& key) { QTest::mouseClick(&find(QStringLiteral("switch-") + key), Qt::LeftButton); }
    // A row the filters leave out is not built (or no longer).
    bool row_shown(const QString& key) const
    {
        const auto* row = dialog_->findChild<QWidget*>(QStringLiteral("confirmation-") + key);
        return row != nullptr && row->isVisible();
    }
    QString text(const QString& name) const { return find<QLabel>(name).text(); }
    QString summary() const { return find<QLabel>(QStringLiteral("confirmations-summary")).text(); }

    // Members are constructed in the order they are declared, and Qt aborts when a QWidget is
    // created without an application, so this has to stay above window_.
    QApplication& application_ = testing::qt_application(); // before any widget
    QWidget window_;
    // Becomes null by itself when the dialog is deleted, so a test can see that it is gone without
    // touching freed memory.
    QPointer<ConfirmationsDialog> dialog_;
    // Empty until the save callback runs, which keeps "nothing was saved" apart from "an empty set
    // was saved".
    std::optional<std::set<std::string>> saved_;
    std::filesystem::path saved_path_;
};

TEST_F(ConfirmationsDialogTest, SwitchingADialogOnAndOffShowsAndClearsTheUnsavedChange)
{
    auto& dialog = open({"AskLogoffGame"});
    EXPECT_EQ(summary(), QStringLiteral("1 suppressed"));
    EXPECT_FALSE(find(QStringLiteral("confirmations-changes")).isVisible());
    EXPECT_FALSE(find(QStringLiteral("confirmations-save")).isEnabled());

    click_switch(QStringLiteral("ConfirmJettison"));
    // The dialog's own set changes at once, before anything is saved.
    EXPECT_TRUE(dialog.suppressed().contains("ConfirmJettison"));
    EXPECT_EQ(text(QStringLiteral("confirmations-changes")), QStringLiteral("1 unsaved"));
    EXPECT_TRUE(find(QStringLiteral("confirmations-changes")).isVisible());
    EXPECT_TRUE(find(QStringLiteral("confirmations-save")).isEnabled());
    EXPECT_EQ(summary(), QStringLiteral("2 suppressed"));

    // Switching back restores the loaded set, so the notice goes away: it counts differences from
    // what was loaded, not clicks.
    click_switch(QStringLiteral("ConfirmJettison"));
    EXPECT_FALSE(find(QStringLiteral("confirmations-changes")).isVisible());
    EXPECT_FALSE(find(QStringLiteral("confirmations-save")).isEnabled());
}

TEST_F(ConfirmationsDialogTest, BulkButtonsActOnTheShownDialogsOnly)
{
    // The one suppressed dialog is a question, so it lies outside the warnings the first bulk
    // action works on.
    open({"AskLogoffGame"});
    click(QStringLiteral("confirmations-nav-warning"));
    EXPECT_FALSE(row_shown(QStringLiteral("AskLogoffGame")));
    EXPECT_TRUE(row_shown(QStringLiteral("ExternalLinkWarning")));
    // This count covers only the rows shown, here the two warnings; the summary covers the whole
    // list.
    EXPECT_EQ(text(QStringLiteral("confirmations-shown")), QStringLiteral("0 of 2 suppressed"));
    click(QStringLiteral("confirmations-all-on"));
    // The two warnings join AskLogoffGame, which was hidden and stays suppressed: 1 + 2 = 3.
    EXPECT_EQ(summary(), QStringLiteral("3 suppressed"));
    // With every shown row already on, switching all on has nothing left to do and is disabled.
    EXPECT_FALSE(find(QStringLiteral("confirmations-all-on")).isEnabled());
    EXPECT_TRUE(find(QStringLiteral("confirmations-all-off")).isEnabled());
    EXPECT_EQ(text(QStringLiteral("confirmations-nav-warning-count")), QStringLiteral("2/2"));
    EXPECT_EQ(text(QStringLiteral("confirmations-nav-all-count")), QStringLiteral("3/6"));

    click(QStringLiteral("confirmations-nav-all"));
    click(QStringLiteral("confirmations-suppressed-only"));
    EXPECT_FALSE(row_shown(QStringLiteral("ConfirmJettison")));
    // All three suppressed dialogs are shown at this point. Switching them off also drops them
    // from the suppressed-only list, so it ends up empty and neither bulk button has a row to act
    // on.
    click(QStringLiteral("confirmations-all-off"));
    EXPECT_EQ(summary(), QStringLiteral("0 suppressed"));
    EXPECT_TRUE(find(QStringLiteral("confirmations-empty")).isVisible());
    EXPECT_FALSE(find(QStringLiteral("confirmations-all-on")).isEnabled());
    EXPECT_FALSE(find(QStringLiteral("confirmations-all-off")).isEnabled());
}

TEST_F(ConfirmationsDialogTest, SearchFindsTitlesBodiesAndKeysWhateverTheCaseAndSpaces)
{
    open({});
    auto& search = find<QLineEdit>(QStringLiteral("confirmations-search"));
    // The match comes from the key, because the title spells it "Log off?" with a space. The
    // blanks around the word are ignored.
    QTest::keyClicks(&search, QStringLiteral("  LOGOFF "));
    EXPECT_TRUE(row_shown(QStringLiteral("AskLogoffGame")));
    EXPECT_FALSE(row_shown(QStringLiteral("ConfirmJettison")));
    // Typing adds to what is in the box, so it is cleared before each new search.
    search.clear();
    QTest::keyClicks(&search, QStringLiteral("LEAVE"));
    EXPECT_TRUE(row_shown(QStringLiteral("AskLogoffGame"))) << "the words of a collapsed body count";
    search.clear();
    QTest::keyClicks(&search, QStringLiteral("welcome_intro"));
    EXPECT_TRUE(row_shown(QStringLiteral("Welcome_Intro")));
    EXPECT_FALSE(row_shown(QStringLiteral("AskLogoffGame")));
    search.clear();
    QTest::keyClicks(&search, QStringLiteral("nothing like this"));
    EXPECT_TRUE(find(QStringLiteral("confirmations-empty")).isVisible());
}

// Enter in the search box filters and commits nothing, even with a change waiting to be saved.
TEST_F(ConfirmationsDialogTest, EnterInTheSearchBoxNeverSaves)
{
    open({});
    click_switch(QStringLiteral("ConfirmJettison"));
    auto& search = find<QLineEdit>(QStringLiteral("confirmations-search"));
    search.setFocus();
    QTest::keyClicks(&search, QStringLiteral("jettison"));
    // The main Enter key and the one on the number pad have different codes, and a QDialog by
    // default lets either press its default button, so both are tried.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&search, key);
    // Had Enter saved and closed the dialog, its deletion would still be queued; running that work
    // first makes the null check below mean something.
    testing::run_queued_work();
    ASSERT_FALSE(dialog_.isNull());
    EXPECT_FALSE(saved_.has_value());
    EXPECT_TRUE(row_shown(QStringLiteral("ConfirmJettison")));
    EXPECT_FALSE(row_shown(QStringLiteral("AskLogoffGame")));
}

TEST_F(ConfirmationsDialogTest, ARowClickExpandsItAndTheSwitchDoesNot)
{
    open({});
    // The line exists while the row is collapsed and is merely hidden, so this reference stays
    // usable through expanding and collapsing.
    auto& key_line = find(QStringLiteral("confirmation-key-AskLogoffGame"));
    EXPECT_FALSE(key_line.isVisible());
    click(QStringLiteral("confirmation-AskLogoffGame"));
    EXPECT_TRUE(key_line.isVisible());
    // The expanded body keeps its line break and runs of spaces, which a preview would fold into
    // single ones.
    EXPECT_EQ(text(QStringLiteral("confirmation-body-AskLogoffGame")), QStringLiteral("You will leave\n  the   game."));
    click(QStringLiteral("confirmation-AskLogoffGame"));
    EXPECT_FALSE(key_line.isVisible());

    click_switch(QStringLiteral("AskLogoffGame"));
    EXPECT_FALSE(key_line.isVisible()) << "switching never expands the row";
}

TEST_F(ConfirmationsDialogTest, AnswersShowOnlyOnSwitchedOnDialogsTheGameAnswersYesOrOk)
{
    // Four cases: answers 6 and 1 have a label, RecustomizeCharacter is on but its answer 7 has
    // none, and ConfirmJettison has answer 6 but is switched off, so its label stays hidden.
    open({"AskLogoffGame", "ExternalLinkWarning", "RecustomizeCharacter"});
    EXPECT_EQ(text(QStringLiteral("confirmation-answer-AskLogoffGame")), QStringLiteral("Answers Yes"));
    EXPECT_TRUE(find(QStringLiteral("confirmation-answer-AskLogoffGame")).isVisible());
    EXPECT_EQ(text(QStringLiteral("confirmation-answer-ExternalLinkWarning")), QStringLiteral("Answers OK"));
    EXPECT_FALSE(find(QStringLiteral("confirmation-answer-RecustomizeCharacter")).isVisible());
    EXPECT_FALSE(find(QStringLiteral("confirmation-answer-ConfirmJettison")).isVisible());
}

TEST_F(ConfirmationsDialogTest, ChineseTitlesWithEnglishWhereTheCatalogHasNone)
{
    // Only the catalog's texts are asked for in Chinese; a title the catalog lacks in that
    // language appears in English.
    open({}, "zh");
    EXPECT_EQ(find<QLabel>(QStringLiteral("confirmation-title-AskLogoffGame")).text(), QStringLiteral("退出登录？"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("confirmation-title-ConfirmJettison")).text(),
              QStringLiteral("Jettison the items?"));
}

TEST_F(ConfirmationsDialogTest, ALongListBuildsRowsAsTheyComeIntoViewAtTheLengthItHadFromTheStart)
{
    open({}, "en", long_catalog());
    QApplication::processEvents();
    // Counts the row widgets that exist, visible or not, which is how the test tells built rows
    // from places merely kept for them.
    const auto rows = [this] { return dialog_->findChildren<ConfirmationRow*>().size(); };
    EXPECT_EQ(dialog_->findChild<QWidget*>(QStringLiteral("confirmation-Dialog149")), nullptr);
    EXPECT_LT(rows(), 60);
    auto& bar = *find<QScrollArea>(QStringLiteral("confirmations-body")).verticalScrollBar();
    // Taken while most rows are still unbuilt, to be compared with the length once all 150 exist.
    const int length = bar.maximum();
    ASSERT_GT(length, 0);

    // Scrolled through page by page, every row is built in turn, and the space that held their places was theirs.
    for (int at = 0; at < length; at += bar.pageStep()) {
        // Moves at most one page at a time, so no row is jumped over, and lets events run so that
        // the rows now in view get built.
        bar.setValue(at);
        QApplication::processEvents();
    }
    // The loop stops before the maximum and may leave the last stretch unseen, so this goes to the
    // very end.
    bar.setValue(length);
    QApplication::processEvents();
    EXPECT_EQ(rows(), 150u);
    // Rows with a preview line are taller than the others. Had a place been kept at the wrong
    // height, the length would have shifted as rows were built, and the scroll bar with it.
    EXPECT_EQ(bar.maximum(), length);
    auto& last = find(QStringLiteral("confirmation-Dialog149"));
    EXPECT_TRUE(last.isVisible());
    const auto* viewport = find<QScrollArea>(QStringLiteral("confirmations-body")).viewport();
    // The row's bottom edge, in the viewport's coordinates, must not lie below the viewport.
    EXPECT_LE(last.mapTo(viewport, QPoint(0, last.height())).y(), viewport->height()) << "the last row is in view";
    // A row built late has to work like the first ones, its switch included.
    click_switch(QStringLiteral("Dialog149"));
    EXPECT_EQ(summary(), QStringLiteral("1 suppressed"));
}

TEST_F(ConfirmationsDialogTest, SearchShowsARowNotYetBuilt)
{
    open({}, "en", long_catalog());
    // Only one title contains "number 148", and its row lies far below the part first in view, so
    // the search has to go through the entries and not through the rows already built.
    QTest::keyClicks(&find<QLineEdit>(QStringLiteral("confirmations-search")), QStringLiteral("number 148"));
    EXPECT_TRUE(row_shown(QStringLiteral("Dialog148")));
    EXPECT_EQ(text(QStringLiteral("confirmations-shown")), QStringLiteral("0 of 1 suppressed"));
    click(QStringLiteral("confirmation-Dialog148"));
    EXPECT_TRUE(find(QStringLiteral("confirmation-key-Dialog148")).isVisible());
}

TEST_F(ConfirmationsDialogTest, SaveHandsTheSetOnAndClosesCancelDropsIt)
{
    open({"AskLogoffGame"});
    click_switch(QStringLiteral("ConfirmJettison"));
    click(QStringLiteral("confirmations-save"));
    // The callback receives the whole set, the key loaded at the start included, and not just the
    // change.
    EXPECT_EQ(saved_, std::make_optional(std::set<std::string>{"AskLogoffGame", "ConfirmJettison"}));
    EXPECT_EQ(saved_path_, std::filesystem::path("/accounts/core_user_1.dat"));
    testing::run_queued_work();
    EXPECT_TRUE(dialog_.isNull());

    // Cleared so that a value found after the second round could only come from Cancel.
    saved_.reset();
    open({"AskLogoffGame"});
    click_switch(QStringLiteral("ConfirmJettison"));
    // Cancel drops the change without asking, unlike Esc in the test below.
    click(QStringLiteral("confirmations-cancel"));
    testing::run_queued_work();
    EXPECT_TRUE(dialog_.isNull());
    EXPECT_FALSE(saved_.has_value());
}

// Esc in the search box clears the search first; Esc with a change not saved then asks, as the editors do, and each
// answer does what it says.
TEST_F(ConfirmationsDialogTest, EscClearsTheSearchThenAsksBeforeDroppingAChange)
{
    // The answer function acts on the question about unsaved changes. The two flags tell whether
    // the confirmations dialog is still open afterwards and whether the save callback ran.
    struct Case {
        const char* name;
        std::function<void(QDialog& question)> answer;
        bool open_after;
        bool saved;
    };
    const auto press = [](const char* id) {
        return [id](QDialog& question) {
            QTest::mouseClick(question.findChild<QPushButton*>(QString::fromUtf8(id)), Qt::LeftButton);
        };
    };
    // Sends the key to whichever widget of the question has the focus, where a real key press
    // would go. Enter is expected to save, the same as clicking dialog-ok.
    const auto key = [](Qt::Key key) {
        return [key](QDialog& question) { QTest::keyClick(question.focusWidget(), key); };
    };
    const Case cases[] = {
        {"Cancel", press("dialog-cancel"), true, false},    {"Esc", key(Qt::Key_Escape), true, false},
        {"Discard", press("dialog-discard"), false, false}, {"Save", press("dialog-ok"), false, true},
        {"Enter", key(Qt::Key_Return), false, true},
    };
    for (const auto& [name, answer, open_after, saved] : cases) {
        SCOPED_TRACE(name);
        saved_.reset();
        open({});
        click_switch(QStringLiteral("ConfirmJettison"));
        auto& search = find<QLineEdit>(QStringLiteral("confirmations-search"));
        search.setFocus();
        QTest::keyClicks(&search, QStringLiteral("jett"));
        // The first Esc is used up by the text in the box: it empties the search and brings back
        // all rows, and no question appears yet.
        QTest::keyClick(&search, Qt::Key_Escape);
        EXPECT_EQ(search.text(), QString());
        EXPECT_TRUE(row_shown(QStringLiteral("AskLogoffGame"))) << "the whole list is back";
        ASSERT_TRUE(dialog_->isVisible());
        EXPECT_EQ(dialog_->findChild<QDialog*>(QStringLiteral("close-unsaved-dialog")), nullptr);

        // With the box already empty, Esc now means closing the dialog, and the unsaved switch
        // makes it ask.
        QTest::keyClick(&search, Qt::Key_Escape);
        auto* question = dialog_->findChild<QDialog*>(QStringLiteral("close-unsaved-dialog"));
        ASSERT_NE(question, nullptr) << "Esc with a change asks";
        ASSERT_TRUE(question->isVisible());
        EXPECT_TRUE(dialog_->isVisible()) << "asking keeps the dialog";
        answer(*question);
        // No queued work runs between the answer and these checks. After Discard or Save the
        // dialog is hidden but not yet deleted, and running that work here could leave dialog_
        // null.
        EXPECT_FALSE(question->isVisible());
        EXPECT_EQ(dialog_->isVisible(), open_after);
        EXPECT_EQ(saved_, saved ? std::optional(std::set<std::string>{"ConfirmJettison"}) : std::nullopt);
        if (open_after) {
            EXPECT_EQ(dialog_->suppressed(), std::set<std::string>{"ConfirmJettison"}) << "the change is kept";
            dialog_->close();
        }
    }
}

} // namespace
} // namespace corvel::confirmations
