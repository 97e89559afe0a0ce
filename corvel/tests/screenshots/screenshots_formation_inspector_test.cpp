#include "corvel/tests/testing/formation_editor_fixture.hpp"
#include "corvel/tests/testing/formation_editor_widgets.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "formation_editor/units.hpp"
#include "ui/theme.hpp"

#include <QPushButton>

// Pictures of the formation inspector with every section expanded, once with the Rotate tool and once with Move:
// an off-centre formation of five probes (the fewer-probes note and the amber balance line), one probe selected and
// one hovered.
namespace corvel {
namespace {

using formation_editor::Probe;

class FormationInspectorScreenshots : public testing::FormationEditorFixture,
                                      public ::testing::WithParamInterface<testing::Look> {};

void choose_tool(const QWidget& editor, int tool)
{
    QTest::mouseClick(testing::child(editor, "transform-tool").findChild<QPushButton*>(QString::number(tool)),
                      Qt::LeftButton);
}

TEST_P(FormationInspectorScreenshots, EverySectionExpandedForRotateAndMove)
{
    ui::init_kit();
    i18n::set_current_locale(GetParam().locale);
    ui::Theme::instance().apply(std::string(GetParam().theme) == "dark" ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
    const std::vector<Probe> probes{
        {1200, 0, 3000, 32}, {-1500, 250, 0, 16}, {0, -800, -2500, 8}, {4000, 0, 1000, 4}, {0, 0, 0, 0.25}};
    auto& editor = open(account("100", {formation_editor::formation_to_stored({"Scout ring", probes}, 0)}));
    editor.window()->resize(1280, 800);
    testing::click(editor, "section-3");
    testing::click(editor, "probe-index-1");
    editor.document().set_hovered_probe(3);
    auto& sections = testing::child(editor, "inspector-sections");

    choose_tool(editor, 1);
    testing::save_screenshot(sections, testing::screenshot_path("formation-inspector-rotate", GetParam()));
    choose_tool(editor, 3);
    testing::save_screenshot(sections, testing::screenshot_path("formation-inspector-move", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Looks, FormationInspectorScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel
