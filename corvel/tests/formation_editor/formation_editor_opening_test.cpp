#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/first_frame.hpp"
#include "corvel/tests/testing/formation_editor_fixture.hpp"
#include "corvel/tests/testing/formation_editor_widgets.hpp"
#include "formation_editor/formation_document.hpp"
#include "formation_editor/inspector.hpp"
#include "formation_editor/list_panel.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel::formation_editor {
namespace {

using FormationEditorOpening = testing::FormationEditorFixture;

std::vector<corvel_core::StoredFormation> many_formations(int count)
{
    std::vector<corvel_core::StoredFormation> formations;
    formations.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        formations.push_back({"Formation " + std::to_string(i), {{1e9 * i, 0, 0, 4.787e12}}});
    return formations;
}

qsizetype built_rows(const QWidget& editor)
{
    auto rows = editor.findChild<QWidget*>(QStringLiteral("formation-rows"))
                    ->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^formation-\\d+$")));
    return rows.size();
}

// The editor's window shows its loading face in its first frame: the frame, the inspector and the list are built
// after it, and of the list's 200 rows only those in view.
TEST_F(FormationEditorOpening, TheFirstFrameShowsTheLoadingFaceAndOnlyTheRowsInViewAreBuilt)
{
    const auto path = account("101", many_formations(200));
    bool loading_shown = false;
    bool panes_built = true;
    const testing::FirstFrame first_frame(
        [](const QWidget& window) { return window.objectName() == QStringLiteral("formation-editor-window"); },
        [&](QWidget& window) {
            loading_shown = window.findChild<QWidget*>(QStringLiteral("editor-loading"))->isVisible();
            panes_built = window.findChild<FormationListPanel*>() != nullptr ||
                          window.findChild<FormationInspector*>() != nullptr;
        });
    auto& editor = open_formation_editor(*store_, path.string(), "Alt");
    EXPECT_TRUE(editor.window()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("editor-loading"))->isVisible());
    EXPECT_EQ(editor.findChild<FormationListPanel*>(), nullptr);

    wait_loaded(editor);
    ASSERT_TRUE(first_frame.painted());
    EXPECT_TRUE(loading_shown);
    EXPECT_FALSE(panes_built);
    ASSERT_EQ(editor.document().formations().size(), 200u);
    EXPECT_GT(built_rows(editor), 5);
    EXPECT_LT(built_rows(editor), 60) << "of 200";
}

// Rows never scrolled into view still select by click and keys, follow a rename and are saved.
TEST_F(FormationEditorOpening, RowsBuiltAsTheyScrollInSelectNavigateAndSave)
{
    const auto path = account("101", many_formations(200));
    auto& editor = open(path);
    auto& panel = *editor.findChild<FormationListPanel*>();
    auto& list = *panel.findChild<QScrollArea*>(QStringLiteral("formation-list"));
    ASSERT_EQ(panel.row(199), nullptr);
    // The list has its full length from the start.
    EXPECT_GE(list.widget()->height(), 200 * panel.row(0)->height());

    // Renamed through the inspector before its row exists: the row shows the new name once scrolled to.
    editor.document().select_formation(198);
    testing::type_into(testing::name_input(editor), QStringLiteral("Far away"));
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    ASSERT_NE(panel.row(198), nullptr);
    EXPECT_EQ(panel.row(198)->findChild<QLabel*>(QStringLiteral("formation-row-name"))->text(),
              QStringLiteral("Far away"));
    QTest::mouseClick(panel.row(199), Qt::LeftButton);
    EXPECT_EQ(editor.document().selected(), 199u);

    // Tab walks down the rows, building those it reaches; Space selects.
    list.verticalScrollBar()->setValue(0);
    panel.row(0)->setFocus(Qt::TabFocusReason);
    for (int i = 1; i <= 50; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("formation-%1").arg(i)) << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(editor.document().selected(), 50u);

    testing::click(editor, "save");
    ASSERT_EVENTUALLY(!editor.document().saving());
    tasks::wait_for_write_jobs();
    const auto saved = testing::formations_on_disk(path);
    ASSERT_EQ(saved.size(), 200u);
    EXPECT_EQ(saved[198].name, "Far away");
    EXPECT_EQ(saved[199].name, "Formation 199");
}

} // namespace
} // namespace corvel::formation_editor
