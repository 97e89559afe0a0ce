// The inspector's Pattern, Balance and Transform tools, worked through their chips, fields and buttons on a real
// editor window: what each does to the selected formation, which inputs it refuses, and the one undo step it adds.

#include "corvel/tests/testing/formation_editor_fixture.hpp"
#include "corvel/tests/testing/formation_editor_widgets.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "formation_editor/units.hpp"

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/share/share_build.hpp>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <functional>

namespace corvel::formation_editor {
namespace {

using testing::child;
using testing::click;
using testing::type_into;

// Clicks chip `chip` of the strip `strip`.
void choose(const QWidget& editor, const char* strip, int chip)
{
    auto* button = testing::child(editor, strip).findChild<QPushButton*>(QString::number(chip));
    ASSERT_NE(button, nullptr) << strip << " " << chip;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chip positions of the axis strips (N/S, W/E, U/D) and of the tools.
constexpr int NS = 0, WE = 1, UD = 2;
constexpr int SCALE = 0, ROTATE = 1, MIRROR = 2, MOVE = 3;

using Setup = std::function<void(FormationEditor&)>;

Setup pattern(int kind, int axis, const char* spread)
{
    return [=](FormationEditor& editor) {
        choose(editor, "pattern-kind", kind);
        choose(editor, "pattern-axis", axis);
        type_into(testing::tool_field(editor, "pattern-spread"), QString::fromUtf8(spread));
    };
}

Setup transform(int tool, const std::function<void(FormationEditor&)>& fields)
{
    return [=](FormationEditor& editor) {
        choose(editor, "transform-tool", tool);
        fields(editor);
    };
}

Setup nothing()
{
    return [](FormationEditor&) {};
}

struct ToolCase {
    const char* name;
    std::vector<Probe> start;    // km, AU
    Setup setup;                 // chips and fields
    const char* button;          // "apply-pattern", "apply-transform" or "balance"
    std::vector<Probe> expected; // the start again where nothing may change
    bool records;                // whether the click adds an undo step
};

std::vector<Probe> three_probes()
{
    return {{10, 20, 30, 4}, {-5, 0, 7, 8}, {0, 0, 0, 2}};
}

std::vector<Probe> eight_off_centre()
{
    std::vector<Probe> probes;
    probes.reserve(8);
    for (int i = 0; i < 7; ++i)
        probes.push_back({i * 10.0, 1, -2, 4});
    probes.push_back({5, 5, 5, 16});
    return probes;
}

std::vector<Probe> with_range(std::vector<Probe> probes, double range)
{
    for (auto& probe : probes)
        probe.range = range;
    return probes;
}

const double S = 577.35; // 1000 km / sqrt(3), to the metre
const double R = 707.107;

std::vector<ToolCase> tool_cases()
{
    return {
        {"pinpoint about U/D", three_probes(), pattern(0, UD, "500"), "apply-pattern",
         with_range({{0, 0, 500, 0},
                     {0, 0, -500, 0},
                     {500, 0, 0, 0},
                     {-500, 0, 0, 0},
                     {0, 500, 0, 0},
                     {0, -500, 0, 0},
                     {0, 1000, 0, 0},
                     {0, -1000, 0, 0}},
                    32),
         true},
        {"pinpoint of 0.4 m rounds to the metre", three_probes(), pattern(0, UD, "0.0004"), "apply-pattern",
         with_range({{0, 0, 0, 0},
                     {0, 0, 0, 0},
                     {0, 0, 0, 0},
                     {0, 0, 0, 0},
                     {0, 0, 0, 0},
                     {0, 0, 0, 0},
                     {0, 0.001, 0, 0},
                     {0, -0.001, 0, 0}},
                    32),
         true},
        {"ring about U/D", three_probes(), pattern(1, UD, "1000"), "apply-pattern",
         with_range({{0, 0, 1000, 0},
                     {R, 0, R, 0},
                     {1000, 0, 0, 0},
                     {R, 0, -R, 0},
                     {0, 0, -1000, 0},
                     {-R, 0, -R, 0},
                     {-1000, 0, 0, 0},
                     {-R, 0, R, 0}},
                    32),
         true},
        {"sphere about N/S", three_probes(), pattern(3, NS, "1000"), "apply-pattern",
         with_range({{-S, -S, -S, 0},
                     {-S, -S, S, 0},
                     {-S, S, -S, 0},
                     {-S, S, S, 0},
                     {S, -S, -S, 0},
                     {S, -S, S, 0},
                     {S, S, -S, 0},
                     {S, S, S, 0}},
                    32),
         true},
        {"line of 500 m about W/E", three_probes(), pattern(2, WE, "500 m"), "apply-pattern",
         with_range({{-1.75, 0, 0, 0},
                     {-1.25, 0, 0, 0},
                     {-0.75, 0, 0, 0},
                     {-0.25, 0, 0, 0},
                     {0.25, 0, 0, 0},
                     {0.75, 0, 0, 0},
                     {1.25, 0, 0, 0},
                     {1.75, 0, 0, 0}},
                    32),
         true},
        {"spread 0", three_probes(), pattern(0, UD, "0"), "apply-pattern", three_probes(), false},
        {"spread -5", three_probes(), pattern(0, UD, "-5"), "apply-pattern", three_probes(), false},
        {"spread of letters", three_probes(), pattern(0, UD, "abc"), "apply-pattern", three_probes(), false},
        {"empty spread", three_probes(), pattern(0, UD, ""), "apply-pattern", three_probes(), false},
        {"balance of (1000, 0, 0), (0, 0, 0)",
         {{1000, 0, 0, 4}, {0, 0, 0, 8}},
         nothing(),
         "balance",
         {{1000, 0, 0, 4}, {0, 0, 0, 8}, {-1000, 0, 0, 4}},
         true},
        {"balance of a balanced probe: the button is off", {{0, 0, 0, 4}}, nothing(), "balance", {{0, 0, 0, 4}}, false},
        {"balance of 8 moves the last", eight_off_centre(), nothing(), "balance",
         [] {
             auto probes = eight_off_centre();
             probes.back() = {-210, -7, 14, 16};
             return probes;
         }(),
         true},
        {"scale -4 divides",
         {{1000, -400, 8, 2}},
         transform(SCALE, [](FormationEditor& e) { type_into(testing::tool_field(e, "scale-factor"), "-4"); }),
         "apply-transform",
         {{250, -100, 2, 2}},
         true},
        {"scale 0 changes nothing but is a step",
         {{1000, -400, 8, 2}},
         transform(SCALE, [](FormationEditor& e) { type_into(testing::tool_field(e, "scale-factor"), "0"); }),
         "apply-transform",
         {{1000, -400, 8, 2}},
         true},
        {"scale of letters",
         {{1000, -400, 8, 2}},
         transform(SCALE, [](FormationEditor& e) { type_into(testing::tool_field(e, "scale-factor"), "abc"); }),
         "apply-transform",
         {{1000, -400, 8, 2}},
         false},
        {"rotate 90 about U/D",
         {{0, 5, 1000, 2}, {1000, 0, 0, 2}},
         transform(ROTATE,
                   [](FormationEditor& e) {
                       choose(e, "rotate-axis", UD);
                       type_into(testing::tool_field(e, "rotate-degrees"), "90");
                   }),
         "apply-transform",
         {{1000, 5, 0, 2}, {0, 0, -1000, 2}},
         true},
        {"rotate 360",
         {{1, 2, 3, 2}},
         transform(ROTATE, [](FormationEditor& e) { type_into(testing::tool_field(e, "rotate-degrees"), "360"); }),
         "apply-transform",
         {{1, 2, 3, 2}},
         true},
        {"rotate -720",
         {{1, 2, 3, 2}},
         transform(ROTATE, [](FormationEditor& e) { type_into(testing::tool_field(e, "rotate-degrees"), "-720"); }),
         "apply-transform",
         {{1, 2, 3, 2}},
         true},
        {"move 1 au North",
         {{10, 20, 30.0004, 2}},
         transform(MOVE,
                   [](FormationEditor& e) {
                       choose(e, "move-direction", 0);
                       type_into(testing::tool_field(e, "move-distance"), "1 au");
                   }),
         "apply-transform",
         {{10, 20, 149597900.7, 2}},
         true},
        {"mirror W/E",
         {{250, 3, 4, 2}},
         transform(MIRROR, [](FormationEditor& e) { choose(e, "mirror-axis", WE); }),
         "apply-transform",
         {{-250, 3, 4, 2}},
         true},
    };
}

std::vector<corvel_core::StoredFormation> stored(const std::vector<ToolCase>& cases)
{
    std::vector<corvel_core::StoredFormation> formations;
    formations.reserve(cases.size());
    for (const auto& tool : cases)
        formations.push_back(formation_to_stored({tool.name, tool.start}, formations.size()));
    return formations;
}

class FormationToolsTest : public testing::FormationEditorFixture {};

TEST_F(FormationToolsTest, EachToolChangesTheSelectedFormationAsOneUndoStep)
{
    const auto cases = tool_cases();
    auto& editor = open(account("100", stored(cases)));
    click(editor, "section-3"); // the Pattern section starts collapsed
    for (std::size_t position = 0; position < cases.size(); ++position) {
        const auto& tool = cases[position];
        SCOPED_TRACE(tool.name);
        editor.document().select_formation(position);
        ASSERT_EQ(editor.document().formations()[position].probes, tool.start);
        const auto others = editor.document().formations();
        const auto steps = editor.document().history().undo_entries().size();
        tool.setup(editor);
        EXPECT_EQ(editor.document().history().undo_entries().size(), steps)
            << "chip picks and tool texts record nothing";

        click(editor, tool.button);
        EXPECT_EQ(editor.document().formations()[position].probes, tool.expected);
        EXPECT_EQ(editor.document().history().undo_entries().size(), steps + (tool.records ? 1 : 0));
        for (std::size_t other = 0; other < others.size(); ++other)
            EXPECT_TRUE(other == position || editor.document().formations()[other] == others[other])
                << "formation " << other;
        if (!tool.records)
            continue;
        click(editor, "undo");
        EXPECT_EQ(editor.document().formations()[position].probes, tool.start);
        click(editor, "redo");
        EXPECT_EQ(editor.document().formations()[position].probes, tool.expected);
    }
}

TEST_F(FormationToolsTest, ChoicesAreTheWindowsAndSurviveUndo)
{
    auto& editor = open(account("100", {formation_to_stored({"A", {{1, 2, 3, 4}}}, 0)}));
    choose(editor, "transform-tool", MOVE);
    EXPECT_TRUE(child(editor, "move-direction").isVisible());
    EXPECT_FALSE(child(editor, "rotate-axis").isVisible());
    EXPECT_TRUE(child(editor, "move-direction").findChild<QPushButton*>("0")->property("selected").toBool())
        << "a new window moves North";
    choose(editor, "move-direction", 3);
    EXPECT_EQ(editor.choices().move_sign, -1.0);
    EXPECT_EQ(editor.choices().move_axis, Axis::X);

    // Each tool keeps its own axis.
    choose(editor, "transform-tool", ROTATE);
    EXPECT_TRUE(child(editor, "rotate-axis").findChild<QPushButton*>("2")->property("selected").toBool());
    choose(editor, "rotate-axis", NS);
    EXPECT_EQ(editor.choices().rotate_axis, Axis::Z);
    choose(editor, "transform-tool", MIRROR);
    EXPECT_TRUE(child(editor, "mirror-axis").findChild<QPushButton*>("1")->property("selected").toBool());
    EXPECT_EQ(editor.choices().mirror_axis, Axis::X);

    click(editor, "section-3");
    choose(editor, "pattern-kind", 3);
    choose(editor, "pattern-axis", WE);
    click(editor, "apply-pattern");
    choose(editor, "pattern-kind", 1);
    click(editor, "undo");
    EXPECT_EQ(editor.choices().pattern_kind, PatternKind::Ring) << "undo leaves the tool choices alone";
    EXPECT_EQ(editor.choices().pattern_axis, Axis::X);
    EXPECT_EQ(editor.document().formations()[0].probes, (std::vector<Probe>{{1, 2, 3, 4}}));
}

// Every tool that moves probes is held to the bound a typed coordinate is: a change past it is refused whole (no
// probe moves, no undo step), and the note under the tool, with the field it read marked, says why.
TEST_F(FormationToolsTest, AChangePastTheCoordinateBoundIsRefusedWithTheReason)
{
    const auto reason = translate("formationEditor.beyondBound");
    const auto move_by = [](const char* distance) {
        return [=](FormationEditor& e) {
            choose(e, "transform-tool", MOVE);
            type_into(testing::tool_field(e, "move-distance"), QString::fromUtf8(distance));
        };
    };
    struct BoundCase {
        const char* name;
        std::vector<Probe> start;
        std::function<void(FormationEditor&)> setup;
        const char* button; // none: the setup's last key made the change
        const char* note;
        const char* field; // the field marked; none when the change read no tool field
    };
    const std::vector<BoundCase> cases{
        {"move 1e300", three_probes(), move_by("1e300"), "apply-transform", "transform-refused", "move-distance"},
        {"move just past",
         {{0, 0, 9e14, 4}},
         move_by("100000000000001"),
         "apply-transform",
         "transform-refused",
         "move-distance"},
        {"scale 1e300 after a big move", three_probes(),
         [&](FormationEditor& e) {
             move_by("1e14")(e);
             click(e, "apply-transform");
             choose(e, "transform-tool", SCALE);
             type_into(testing::tool_field(e, "scale-factor"), "1e300");
         },
         "apply-transform", "transform-refused", "scale-factor"},
        {"rotate a corner out",
         {{9e14, 0, 9e14, 4}},
         transform(ROTATE,
                   [](FormationEditor& e) {
                       choose(e, "rotate-axis", UD);
                       type_into(testing::tool_field(e, "rotate-degrees"), "45");
                   }),
         "apply-transform",
         "transform-refused",
         "rotate-degrees"},
        {"ring of spread 1e300", three_probes(), pattern(1, UD, "1e300"), "apply-pattern", "pattern-refused",
         "pattern-spread"},
        {"line of spread 3e14: its ends pass", three_probes(), pattern(2, UD, "3e14"), "apply-pattern",
         "pattern-refused", "pattern-spread"},
        {"balance needing a counterweight past it",
         {{6e14, 0, 0, 4}, {6e14, 0, 0, 4}},
         nothing(),
         "balance",
         "balance-refused",
         nullptr},
        {"a step past it",
         {{0, 0, 1e15 - 10, 4}},
         [](FormationEditor& e) {
             auto& north = testing::probe_input(e, 0, 0);
             north.setFocus();
             QTest::keyClick(&north, Qt::Key_Up);
         },
         nullptr,
         "probes-refused",
         nullptr},
    };
    std::vector<corvel_core::StoredFormation> formations;
    formations.reserve(cases.size());
    for (const auto& bound : cases)
        formations.push_back(formation_to_stored({bound.name, bound.start}, formations.size()));
    const auto path = account("100", formations);
    auto& editor = open(path);
    click(editor, "section-3");
    for (std::size_t position = 0; position < cases.size(); ++position) {
        const auto& bound = cases[position];
        SCOPED_TRACE(bound.name);
        editor.document().select_formation(position);
        const auto& note = child<QLabel>(editor, bound.note);
        bound.setup(editor);
        const auto before = editor.document().formations();
        const auto steps = editor.document().history().undo_entries().size();
        if (bound.button != nullptr)
            click(editor, bound.button);

        EXPECT_EQ(editor.document().formations(), before);
        EXPECT_EQ(editor.document().history().undo_entries().size(), steps);
        EXPECT_TRUE(note.isVisible());
        EXPECT_EQ(note.text(), reason);
        if (bound.field != nullptr) {
            const auto& field = testing::tool_field(editor, bound.field);
            EXPECT_TRUE(field.property("invalid").toBool());
            EXPECT_EQ(field.toolTip(), reason);
            // Typing a new value takes the reason away.
            type_into(testing::tool_field(editor, bound.field), "1");
            EXPECT_FALSE(note.isVisible());
            EXPECT_FALSE(field.property("invalid").toBool());
        }
        else {
            // Any change of the formations takes it away.
            editor.document().set_all_ranges(2);
            EXPECT_FALSE(note.isVisible());
        }
    }

    // A coordinate typed past the bound says so too, and is not kept once the focus leaves.
    editor.document().select_formation(0);
    auto& north = testing::probe_input(editor, 0, 0);
    const auto stored_north = editor.document().formations()[0].probes[0].z;
    type_into(north, "2e15");
    EXPECT_TRUE(child(editor, "probes-refused").isVisible());
    testing::name_input(editor).setFocus();
    EXPECT_EQ(editor.document().formations()[0].probes[0].z, stored_north);
    type_into(north, "1e15");
    EXPECT_FALSE(child(editor, "probes-refused").isVisible());
    testing::name_input(editor).setFocus();
    EXPECT_EQ(editor.document().formations()[0].probes[0].z, 1e15);

    // What is saved holds only finite metres, none past the bound.
    click(editor, "save");
    ASSERT_EVENTUALLY(!editor.document().is_dirty());
    for (const auto& saved : testing::formations_on_disk(path))
        for (const auto& probe : saved.probes)
            for (const double metres : {probe.x, probe.y, probe.z})
                EXPECT_LE(std::abs(metres), corvel_core::MAX_COORDINATE_METRES) << saved.name;
}

// A refusal is in view as it is given, also below the inspector's fold on a small screen, and goes with the next change
// of the formations however it is made: typed into a field, or scrubbed.
TEST_F(FormationToolsTest, ARefusalIsGivenInViewAndGoesWithTheNextChange)
{
    const testing::ScopedScreenArea area(QRect(0, 0, 800, 476));
    auto& editor = open(account("100", {formation_to_stored({"Heavy", {{6e14, 0, 0, 4}, {6e14, 0, 0, 4}}}, 0)}));
    click(editor, "section-3");
    auto& balance = child(editor, "balance");
    const auto& note = child<QLabel>(editor, "balance-refused");
    QScrollArea* inspector = nullptr;
    for (auto* parent = balance.parentWidget(); parent != nullptr && inspector == nullptr;
         parent = parent->parentWidget())
        inspector = qobject_cast<QScrollArea*>(parent);
    ASSERT_NE(inspector, nullptr);
    // Scrolled as a player scrolls to the button: it stands at the bottom of the view.
    QApplication::processEvents();
    inspector->ensureWidgetVisible(&balance, 0, 0);
    const auto in_view = [&](const QWidget& widget) {
        return inspector->viewport()->rect().contains(
            QRect(widget.mapTo(inspector->viewport(), QPoint(0, 0)), widget.size()));
    };
    ASSERT_TRUE(in_view(balance));

    click(editor, "balance");
    ASSERT_TRUE(note.isVisible());
    EXPECT_TRUE(in_view(note)) << "the reason is shown where the player looks";
    EXPECT_TRUE(in_view(balance));

    const auto refused_over = editor.document().formations();
    type_into(testing::probe_input(editor, 0, 2), QStringLiteral("5"));
    ASSERT_NE(editor.document().formations(), refused_over);
    EXPECT_FALSE(note.isVisible()) << "a coordinate typed since";

    click(editor, "balance");
    ASSERT_TRUE(note.isVisible());
    editor.document().begin_scrub(1);
    editor.document().scrub_to(1, Axis::Y, 7);
    editor.document().end_scrub();
    EXPECT_FALSE(note.isVisible()) << "a coordinate scrubbed since";

    // A refusal of another tool goes with the next change too, and a change that changes nothing keeps it.
    choose(editor, "transform-tool", MOVE);
    type_into(testing::tool_field(editor, "move-distance"), QStringLiteral("1e300"));
    click(editor, "apply-transform");
    const auto& moved = child<QLabel>(editor, "transform-refused");
    ASSERT_TRUE(moved.isVisible());
    editor.document().toggle_probe_selected(0);
    EXPECT_TRUE(moved.isVisible()) << "selecting a probe changes no formation";
    type_into(testing::probe_input(editor, 1, 0), QStringLiteral("3"));
    EXPECT_FALSE(moved.isVisible());
}

TEST_F(FormationToolsTest, AnImportLeavesOutTheFormationsPastTheCoordinateBound)
{
    auto& editor = open(account("100", {formation_to_stored({"Here", {{1, 2, 3, 4}}}, 0)}));
    const auto pack_of = [](const std::vector<Formation>& formations) {
        std::vector<corvel_core::StoredFormation> stored;
        stored.reserve(formations.size());
        for (const auto& formation : formations)
            stored.push_back(formation_to_stored(formation, stored.size()));
        auto pack = corvel_core::build_formation_share(stored, std::nullopt);
        EXPECT_TRUE(pack) << pack.error();
        return *pack;
    };
    const Formation far{"Far", {{0, 0, 1e300, 4}}};
    const Formation near{"Near", {{0, 0, 1e15, 4}}};

    editor.import_share(pack_of({far}));
    EXPECT_EQ(editor.document().formations().size(), 1u);
    EXPECT_TRUE(editor.document().history().undo_entries().empty());
    EXPECT_EQ(last_toast(editor), std::make_pair(QStringLiteral("Import failed"),
                                                 translate("formationEditor.importBeyondBound", {{"count", "1"}})));

    editor.import_share(pack_of({far, near}));
    ASSERT_EQ(editor.document().formations().size(), 2u);
    EXPECT_EQ(editor.document().formations()[1].probes, near.probes);
    EXPECT_EQ(last_toast(editor).second, translate("formationEditor.importedDesc", {{"count", "1"}}) + " " +
                                             translate("formationEditor.importBeyondBound", {{"count", "1"}}));
}

} // namespace
} // namespace corvel::formation_editor
