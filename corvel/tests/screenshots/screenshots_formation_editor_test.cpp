#include "corvel/tests/testing/formation_editor_fixture.hpp"
#include "corvel/tests/testing/formation_editor_widgets.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "corvel/tests/testing/screenshots.hpp"

#include <corvel_core/settings/aliases.hpp>

#include <QDialog>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

// Pictures of the probe formation editor: several formations (one with a long name) with unsaved edits and the
// file-changed banner, the banner after a save refused because the file changed on disk, the face of a file that could
// not be read, the focus rings of a row and a section header, the presets menu with its submenu and the share menu, and
// the question that closing the window with unsaved edits asks, in both themes and both languages.
namespace corvel::formation_editor {
namespace {

using corvel_core::testing::formation;
using testing::METRES_PER_AU;

constexpr double AU32 = 32 * METRES_PER_AU;

class FormationEditorScreenshots : public testing::FormationEditorFixture,
                                   public ::testing::WithParamInterface<testing::Look> {
protected:
    void SetUp() override
    {
        FormationEditorFixture::SetUp();
        testing::apply_look(GetParam());
    }

    std::filesystem::path file(const char* what) const { return testing::screenshot_path(what, GetParam()); }

    // Five formations, the second with a name longer than the list is wide.
    std::filesystem::path account_with_formations(const std::string& id)
    {
        return account(id, {formation("Core scan", {{1000, 0, 0, AU32}, {-1000, 0, 0, AU32}, {0, 1000, 0, AU32}}),
                            formation("Wormhole chain sweep across the whole constellation",
                                      {{250000, 0, 0, AU32}, {0, 0, 250000, AU32}}),
                            formation("Combat sites", {{0, 0, 0, 4 * METRES_PER_AU}}),
                            formation("Relic and data", {{5000, 0, 0, AU32}, {0, 5000, 0, AU32}}),
                            formation("Pinpoint", {{0, 0, 0, 0.5 * METRES_PER_AU}})});
    }

    // Opens the menu of the list's button `button`.
    static QMenu& open_menu(const FormationEditor& editor, const char* button)
    {
        QTest::mouseClick(editor.window()->findChild<QWidget*>(QString::fromUtf8(button)), Qt::LeftButton);
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        if (menu == nullptr)
            throw std::runtime_error(std::string("no menu of ") + button);
        return *menu;
    }
};

TEST_P(FormationEditorScreenshots, EditorWithUnsavedEditsAndTheFileChangedBanner)
{
    const auto path = account_with_formations("100");
    ASSERT_TRUE(corvel_core::save_alias(store_->paths(), "100", "Aria Voss"));
    auto& editor = open(path, "Aria Voss");
    ASSERT_EQ(editor.document().formations().size(), 5u);
    editor.document().select_formation(2);
    testing::name_input(editor).setFocus();
    testing::name_input(editor).selectAll();
    QTest::keyClicks(&testing::name_input(editor), QStringLiteral("Combat anomalies"));
    ASSERT_TRUE(editor.document().is_dirty());

    // The file changes on disk while the editor holds edits.
    ASSERT_TRUE(corvel_core::save_formations(path, {formation("Elsewhere", {{1000, 0, 0, AU32}})}, false));
    store_->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.document().file_changed(); }));
    testing::save_screenshot(*editor.window(), file("formation-editor-list"));
}

// A save refused because the file changed on disk since it was read: the banner with its two choices.
// 1600 x 1000 at scale 2: the side panes give way to the 3-D view, the long name is elided clear of the view chips.
TEST_P(FormationEditorScreenshots, ASmallLogicalScreen)
{
    const testing::ScopedScreenArea area(QRect(0, 0, 800, 500));
    auto& editor = open(account_with_formations("100"), "Aria Voss");
    editor.document().select_formation(1);
    QApplication::processEvents();
    testing::save_screenshot(*editor.window(), file("formation-editor-800x500"));
}

// The same small logical screen with 201 formations: the list's header keeps its whole title beside the count.
TEST_P(FormationEditorScreenshots, TwoHundredAndOneFormationsOnASmallLogicalScreen)
{
    const testing::ScopedScreenArea area(QRect(0, 0, 800, 476));
    std::vector<corvel_core::StoredFormation> many;
    many.reserve(201);
    for (int position = 0; position < 201; ++position)
        many.push_back(formation("Sweep " + std::to_string(position + 1), {{1000, 0, 0, AU32}}));
    auto& editor = open(account("100", many), "Aria Voss");
    QApplication::processEvents();
    testing::save_screenshot(*editor.window(), file("formation-editor-201-small-screen"));
}

TEST_P(FormationEditorScreenshots, ASaveRefusedBecauseTheFileChangedOnDisk)
{
    const auto path = account_with_formations("100");
    auto& editor = open(path, "Aria Voss");
    ASSERT_TRUE(corvel_core::save_formations(path, {formation("Elsewhere", {{1000, 0, 0, AU32}})}, false));
    editor.document().select_formation(1);
    editor.document().delete_formation();
    QTest::mouseClick(editor.window()->findChild<QWidget*>(QStringLiteral("save")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.document().file_changed(); }));
    testing::save_screenshot(*editor.window(), file("formation-editor-save-refused"));
}

TEST_P(FormationEditorScreenshots, TheFaceOfAFileThatCannotBeRead)
{
    const auto path = account("101", {});
    testing::write_text(path, "not a settings file");
    auto& editor = open(path, "101");
    ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Failed);
    testing::save_screenshot(*editor.window(), file("formation-editor-failed"));
}

TEST_P(FormationEditorScreenshots, PresetsAndShareMenus)
{
    auto& editor = open(account_with_formations("100"), "Aria Voss");
    // The test screen is smaller than the window: at its origin, menus open under their buttons instead of being
    // pushed onto the screen.
    editor.window()->move(0, 0);
    auto& presets = open_menu(editor, "add-formation");
    auto* directional = presets.findChild<QMenu*>(QStringLiteral("preset-directional"));
    ASSERT_NE(directional, nullptr);
    directional->popup(presets.mapToGlobal(presets.actionGeometry(directional->menuAction()).topRight()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(directional));
    testing::save_composed_screenshot(*editor.window(), {&presets, directional}, file("formation-presets-menu"));
    directional->close();
    presets.close();

    auto& share = open_menu(editor, "share-formations");
    testing::save_composed_screenshot(*editor.window(), {&share}, file("formation-share-menu"));
    share.close();
}

// The focus rings that Tab brings to a formation row and to a section's header.
TEST_P(FormationEditorScreenshots, FocusRingsOnARowAndASectionHeader)
{
    auto& editor = open(account_with_formations("100"), "Aria Voss");
    auto& row = *editor.window()->findChild<QWidget*>(QStringLiteral("formation-1"));
    row.setFocus(Qt::TabFocusReason);
    testing::save_screenshot(*editor.window(), file("formation-editor-focus-row"));
    auto& header = *editor.window()->findChild<QWidget*>(QStringLiteral("section-2"));
    header.setFocus(Qt::TabFocusReason);
    testing::save_screenshot(*editor.window(), file("formation-editor-focus-section"));
}

// Nine ranges are taller than the menu: eight show, and a chevron tells of the ninth.
TEST_P(FormationEditorScreenshots, ALongRangeMenu)
{
    auto& editor = open(account("100", {formation("Core scan", {{1000, 0, 0, 3 * METRES_PER_AU}})}), "Aria Voss");
    editor.window()->move(0, 0);
    auto& ranges = open_menu(editor, "range-0");
    testing::save_composed_screenshot(*editor.window(), {&ranges}, file("formation-range-menu"));
    ranges.close();
}

TEST_P(FormationEditorScreenshots, ClosingWithUnsavedEditsAsks)
{
    auto& editor = open(account_with_formations("100"), "Aria Voss");
    editor.document().delete_formation();
    editor.window()->close();
    QDialog* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        question = editor.window()->findChild<QDialog*>(QStringLiteral("close-unsaved-dialog"));
        return question != nullptr && question->isVisible();
    }));
    // The test screen is smaller than the window, and the dialog was kept on it: back to the window's centre.
    question->move(editor.window()->geometry().center() - question->rect().center());
    testing::save_composed_screenshot(*editor.window(), {question}, file("editor-close-unsaved"));
    testing::save_screenshot(*question, file("editor-close-unsaved-dialog"));
    question->reject();
}

INSTANTIATE_TEST_SUITE_P(Looks, FormationEditorScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel::formation_editor
