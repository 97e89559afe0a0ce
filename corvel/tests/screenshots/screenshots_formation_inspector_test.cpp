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

// Values wider than their fields (1e15 km, -99.999, a long move): each is cut with "…".
TEST_P(FormationInspectorScreenshots, ValuesWiderThanTheirFields)
{
    testing::apply_look(GetParam());
    const std::vector<Probe> probes{{1e15, -99.999, 0, 32}, {-99.999, 224396806.05, 12.5, 4}};
    auto& editor = open(account("100", {formation_editor::formation_to_stored({"Far out", probes}, 0)}));
    choose_tool(editor, 3);
    testing::type_into(testing::tool_field(editor, "move-distance"), QStringLiteral("100000000000000"));
    testing::name_input(editor).setFocus();
    testing::save_screenshot(testing::child(editor, "inspector-sections"),
                             testing::screenshot_path("formation-inspector-wide-values", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Looks, FormationInspectorScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel
