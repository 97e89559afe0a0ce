/*
 * Builds the kit's widgets under a running Qt application and reads back what they would show:
 * pixels grabbed from them, glyph runs, palettes, geometry, object names and elided strings. The
 * tests run in one fixture, which holds the application state and puts the locale back, or in a
 * toast fixture derived from it that finds toasts by object name. A test first sets what the
 * result depends on (theme, language, kit fonts), then builds and sizes or shows the widget, and
 * measures last. Expected values come from the current theme, from a plain Qt widget laid out the
 * same way, or from fixed sizes. Toasts are looked at only after the queued events have run.
 */
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/focus_ring_pixels.hpp"
#include "corvel/tests/testing/idle_store_jobs.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"
#include "ui/check_box.hpp"
#include "ui/elided_label.hpp"
#include "ui/frameless_window.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
#include "ui/line_clamped_label.hpp"
#include "ui/menu_items.hpp"
#include "ui/metrics.hpp"
#include "ui/popover.hpp"
#include "ui/reading_order.hpp"
#include "ui/switch.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"
#include "ui/toasts.hpp"
#include "ui/wrapped_lines.hpp"

#include <corvel_core/settings/config.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvel::ui {
namespace {

// Base of the tests here. A new test that switches the language can rely on the destructor for the
// locale, but a switch of theme is not undone in this class itself.
class Kit : public ::testing::Test {
protected:
    Kit() { (void)testing::qt_application(); }
    // The destructor also runs when an ASSERT leaves a test early, so a test that fails while in
    // Chinese still hands the next one an English locale.
    ~Kit() override { i18n::set_current_locale("en"); }

    // As a member it is built before the constructor's body and destroyed after the destructor's
    // body, so the locale is already "en" when this object goes.
    testing::KeptAppState kept_state_;
};

// Latin text, its apostrophe and quotes included, is drawn by a Latin family; Chinese text by a CJK one, never as
// boxes (glyph 0).
TEST_F(Kit, TheUiFontDrawsLatinWithALatinFamilyAndChineseWithACjkOne)
{
    // The font names the whole list of families and not one, since the fallback from one family to
    // the next is what is tested here.
    QFont font;
    font.setFamilies(font_families());
    font.setPixelSize(14);
    // Lays the text out on one line and returns its glyph runs, one for each font Qt ended up
    // using. A line can only be created between beginLayout() and endLayout().
    const auto runs_of = [&font](const QString& text) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return layout.glyphRuns();
    };
    // Tells a Chinese family by its name alone. A CJK font whose name holds neither word counts as
    // Latin, so a new fallback family in the kit may need its name added here.
    const auto cjk = [](const QString& family) {
        return family.contains(QStringLiteral("CJK")) || family.contains(QStringLiteral("YaHei"));
    };
    // The flag holds for every run of its text, so a text here must be wholly Latin or wholly
    // Chinese: a mixed one would have runs of both kinds and fail either way.
    const std::pair<const char*, bool> cases[] = {
        {"Copy the target\u2019s settings", false},
        {"\u201cAlpha\u201d \u2014 Tranquility", false},
        {"\u590d\u5236\u5230\u76ee\u6807", true},
        {"\u5907\u4efd\u5df2\u521b\u5efa", true},
    };
    for (const auto& [text, chinese] : cases) {
        const auto runs = runs_of(QString::fromUtf8(text));
        // With no runs the loops below would check nothing and the test would pass, so an empty
        // layout stops it here.
        ASSERT_FALSE(runs.isEmpty()) << text;
        for (const auto& run : runs) {
            // The raw font names the family that really supplied the glyphs, while the QFont above
            // would only repeat what was asked for.
            const auto family = run.rawFont().familyName();
            EXPECT_EQ(cjk(family), chinese) << text << " drawn with " << family.toStdString();
            for (const auto glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << text << " has a box in " << family.toStdString();
        }
    }
}

// Figures line up in columns only in a fixed-pitch font: one found wherever the app runs, not a proportional fallback
// (a Windows without Courier New falls back to a serif).
TEST_F(Kit, TheFiguresFontIsFixedPitchAndDrawsChineseToo)
{
    const auto font = monospace_font(12);
    const QFontMetrics metrics(font);
    // The font's own flag is checked first, then the widths as measured: four of the narrowest
    // figures must advance as far as four of the widest letters.
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("1111")), metrics.horizontalAdvance(QStringLiteral("WWWW")))
        << QFontInfo(font).family().toStdString();
    // Mixes Chinese with figures on purpose. The Chinese may come from a fallback family, so only
    // missing glyphs (glyph 0) count as a failure, not the family's name.
    QTextLayout layout(QString::fromUtf8("\u63a2\u9488 12"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const auto& run : layout.glyphRuns())
        for (const auto glyph : run.glyphIndexes())
            EXPECT_NE(glyph, 0u) << "a box in " << run.rawFont().familyName().toStdString();
}

// A labelled box, ticked or not, shows its box against the window in both themes (Fusion's own ticked box vanished
// in the dark, its unticked edge too), its label begins at the same column in both states, and the focus ring fits
// inside the widget.
TEST_F(Kit, ACheckBoxShowsItsBoxTickedOrNotWithItsLabelInPlaceInBothThemes)
{
    // The window and its boxes are built anew in each round, after the theme is applied, so
    // nothing drawn in the dark theme is left when the light one is measured.
    for (const auto mode : {ThemeMode::Dark, ThemeMode::Light}) {
        Theme::instance().apply(mode);
        const char* theme_name = mode == ThemeMode::Dark ? "dark" : "light";
        QWidget window;
        window.setProperty("role", "window");
        window.setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(&window);
        CheckBox* boxes[2] = {new CheckBox(QStringLiteral("ticked")), new CheckBox(QStringLiteral("unticked"))};
        for (auto* box : boxes) {
            box->setText(QStringLiteral("Window layout"));
            column->addWidget(box);
        }
        boxes[0]->setChecked(true);
        window.show();
        // Keyboard focus belongs to the active window, so without this the setFocus() further down
        // might not take hold and no ring would be drawn.
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        QImage image(window.size(), QImage::Format_ARGB32);
        window.render(&image);
        // A point in the layout's margin, clear of both boxes, gives the window's own colour to
        // compare with.
        const auto background = image.pixelColor(1, 1);
        // Compares lightness, on a scale of 0 to 255, and takes the difference either way, so one
        // test serves light marks on a dark window and dark marks on a light one.
        const auto differs = [&](int x, int y) {
            return std::abs(image.pixelColor(x, y).lightness() - background.lightness()) > 60;
        };
        // -1 stands for a label not found yet; the scan below uses it to know when to stop.
        int label_left[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            const QRect area(boxes[i]->pos(), boxes[i]->size());
            // Counts the pixels that stand out in the square at the widget's left end, as wide as
            // the widget is high, which holds the box and leaves out the label.
            int strong = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x < area.left() + area.height(); ++x)
                    strong += differs(x, y) ? 1 : 0;
            // The ticked box is filled, the unticked one outlined: either way dozens of pixels stand out.
            EXPECT_GT(strong, i == 0 ? 150 : 30) << theme_name << " " << i;
            // Goes on from where the square ended, column by column, to the first one with a pixel
            // that stands out: the label's left edge. The break leaves only the inner loop; the
            // outer one ends because label_left is no longer negative.
            for (int x = area.left() + area.height(); x <= area.right() && label_left[i] < 0; ++x)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    if (differs(x, y)) {
                        label_left[i] = x - area.left();
                        break;
                    }
        }
        // Checked before the two are compared, as two labels that were both not found would be
        // equal at -1.
        EXPECT_GE(label_left[0], 0) << theme_name;
        EXPECT_EQ(label_left[0], label_left[1]) << theme_name;

        // Focused, the whole ring is drawn: its colour reaches the widget's top and left edges minus a pixel or two.
        boxes[1]->setFocus(Qt::TabFocusReason);
        // A fresh grab of the box alone, as the image above was rendered before it had focus. More
        // than 64 ring pixels are wanted in the square at the left, which is four sides of 16.
        const auto focused = boxes[1]->grab().toImage();
        EXPECT_GT(testing::focus_ring_pixels(focused.copy(0, 0, focused.height(), focused.height())), 4 * 16)
            << theme_name << ": the ring's four sides";
    }
}

// The style and the size reach the style sheet as the string properties "variant" and "sizing", so
// these names must stay in step with its selectors. The height is right on a button that was not
// shown or laid out, so it is set when the button is built. The second half takes one button
// through busy and back, with the spy counting the clicks that get through.
TEST_F(Kit, TextButtonsCarryTheirStyleSizeAndBusyState)
{
    const std::tuple<ButtonStyle, ButtonSize, const char*, const char*, int> cases[] = {
        {ButtonStyle::Ghost, ButtonSize::ExtraSmall, "ghost", "xsmall", 22},
        {ButtonStyle::Outline, ButtonSize::Small, "outline", "small", 28},
        {ButtonStyle::Primary, ButtonSize::Default, "primary", "default", 32},
        {ButtonStyle::Danger, ButtonSize::Default, "danger", "default", 32},
    };
    for (const auto& [style, size, variant, size_name, height] : cases) {
        TextButton button(QStringLiteral("copy-settings"), QStringLiteral("Copy Settings"), style, size);
        EXPECT_EQ(button.property("variant").toString(), QString::fromLatin1(variant));
        EXPECT_EQ(button.property("sizing").toString(), QString::fromLatin1(size_name));
        EXPECT_EQ(button.height(), height) << variant;
        EXPECT_EQ(button.objectName(), QStringLiteral("copy-settings"));
    }

    TextButton button(QStringLiteral("copy-settings"), QStringLiteral("Copy Settings"), ButtonStyle::Primary);
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.set_busy(true, QStringLiteral("Copying..."));
    EXPECT_EQ(button.text(), QStringLiteral("Copying..."));
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(button.icon().isNull()) << "the loader shows while busy";
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0) << "a busy button takes no click";

    // Called without a text, so the label that comes back is one the button kept aside while
    // "Copying..." stood in its place.
    button.set_busy(false);
    EXPECT_EQ(button.text(), QStringLiteral("Copy Settings"));
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(button.icon().isNull());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);

    // A name with '&' is shown as written, not as a keyboard mnemonic.
    button.set_label(QStringLiteral("Tom & Jerry"));
    // QPushButton takes a single '&' as the mark of a shortcut letter and draws "&&" as one '&',
    // so text() holds the doubled form and differs from the label that was set.
    EXPECT_EQ(button.text(), QStringLiteral("Tom && Jerry"));
}

// The chain follows the row's reading order, and is relinked only when a control comes, goes or moves.
TEST_F(Kit, ATabChainIsSetAgainOnlyWhenItsControlsChange)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    std::vector<QPushButton*> buttons;
    // Puts a button at a given place in the row whatever the order of creation. Below, c is made
    // first and a is then inserted before it, so an order of creation would read "ca" and the
    // reading order "ac".
    const auto add = [&](const char* name, int at) {
        auto* button = new QPushButton(QString::fromUtf8(name), &window);
        button->setObjectName(QString::fromUtf8(name));
        button->setFocusPolicy(Qt::StrongFocus);
        row->insertWidget(at, button);
        // The button b joins after the window is shown, and a child added to a visible window
        // stays hidden until it is shown itself. The chain walk below counts visible buttons only.
        button->show();
        return button;
    };
    auto* c = add("c", 0);
    auto* a = add("a", 0);
    window.show();
    TabChain chain(window);
    // Walks Qt's circular focus chain from a, collecting the one-letter names of the visible
    // widgets that Tab can reach, and stops on coming round to a. The limit of eight names ends
    // the walk should the collected names go on growing.
    const auto chain_from_a = [&] {
        std::string names;
        for (QWidget* w = a; names.size() < 8; w = w->nextInFocusChain()) {
            if (w != &window && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) != 0)
                names += w->objectName().toStdString();
            if (w->nextInFocusChain() == a)
                break;
        }
        return names;
    };

    // The return value tells whether the chain was set again: true the first time, false when the
    // same controls stand in the same places.
    EXPECT_TRUE(chain.update());
    EXPECT_EQ(chain_from_a(), "ac");
    EXPECT_FALSE(chain.update()) << "nothing changed";
    auto* b = add("b", 1);
    EXPECT_TRUE(chain.update());
    EXPECT_EQ(chain_from_a(), "abc");
    EXPECT_FALSE(chain.update());
    // A hidden control counts as gone although it still exists and keeps its place in the layout,
    // so hiding and showing it each bring one more relink.
    b->hide();
    EXPECT_TRUE(chain.update());
    b->show();
    EXPECT_TRUE(chain.update());
    EXPECT_EQ(chain_from_a(), "abc");
    // Deletes the control while the chain still has it from the last update, which must cope with
    // a widget that no longer exists.
    delete c;
    EXPECT_TRUE(chain.update());
    EXPECT_EQ(chain_from_a(), "ab");
}

// The switch does not toggle itself: a click or the space bar only emits requested() with the
// opposite of the shown state, and the owner answers with setChecked(). Here a click while off
// asks for true and leaves it off; the owner sets it on; Space then asks for false and leaves it
// on.
TEST_F(Kit, SwitchAsksForTheOtherStateAndShowsOnlyWhatItsOwnerSets)
{
    Switch toggle(QStringLiteral("brackets-tranquility"), SwitchSize::Small);
    QSignalSpy requests(&toggle, &Switch::requested);
    EXPECT_EQ(toggle.size(), QSize(28, 16));

    QTest::mouseClick(&toggle, Qt::LeftButton);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_TRUE(requests.at(0).at(0).toBool());
    EXPECT_FALSE(toggle.isChecked()) << "the click alone does not move it";

    toggle.setChecked(true);
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    // Exactly two, so the setChecked() above emitted no request. If it did, an owner that answers
    // requests with setChecked() would be called back by its own answer.
    ASSERT_EQ(requests.count(), 2);
    EXPECT_FALSE(requests.at(1).at(0).toBool());
    EXPECT_TRUE(toggle.isChecked());

    // A disabled switch asks for nothing, so the count stays at two.
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(requests.count(), 2);
}

TEST_F(Kit, ElidedLabelsShowOutsideTextAsWrittenOnOneLine)
{
    ElidedLabel label(QStringLiteral("<b>Aria</b> & a very long name that cannot fit"));
    // 80 pixels are far too few for this text, so the shown text must end in an ellipsis (U+2026),
    // with the markup still there as plain characters.
    label.resize(80, 20);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_TRUE(label.shown_text().endsWith(QChar(0x2026))) << label.shown_text().toStdString();
    EXPECT_EQ(label.text(), QStringLiteral("<b>Aria</b> & a very long name that cannot fit")) << "text() stays whole";
    // With a minimum width of 0 a layout may shrink the label below its text; otherwise a long
    // name would push the row wider instead of being elided.
    EXPECT_EQ(label.minimumSizeHint().width(), 0);

    label.resize(2000, 20);
    EXPECT_EQ(label.shown_text(), label.text());
    label.setText(QStringLiteral("two\nlines"));
    // The line break becomes a space in the shown text only because the label holds one line; the
    // width of 2000 leaves nothing to elide, so the break is all that changes.
    EXPECT_EQ(label.shown_text(), QStringLiteral("two lines"));
}

// A path too wide for its label loses folders from its middle, its start and its file name whole; a name too wide
// even alone keeps its start and its ending.
TEST_F(Kit, AnElidedPathKeepsItsFileName)
{
    // 13 characters of start, 60 of one folder and 17 for the slash and file name make 90, too
    // many for either width below.
    const auto path =
        QStringLiteral("/home/player/") + QString(60, QLatin1Char('d')) + QStringLiteral("/settings_Default");
    ElidedLabel label(path);
    label.set_elision(ElidedLabel::Elision::Path);
    for (const int width : {240, 180}) {
        label.resize(width, 20);
        const auto shown = label.shown_text();
        // Only the first two characters are asked for, as how much more of the start fits depends
        // on the font and the width.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("/h"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("/settings_Default"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), width);
    }
    label.resize(2000, 20);
    EXPECT_EQ(label.shown_text(), path);

    // A name with no folders to drop: the cut has to fall inside the name, between "pre-" and
    // ".bak".
    label.setText(QStringLiteral("pre-selective-copy_char_2112000001_1700000000.bak"));
    label.resize(120, 20);
    EXPECT_TRUE(label.shown_text().startsWith(QStringLiteral("pre-"))) << label.shown_text().toStdString();
    EXPECT_TRUE(label.shown_text().endsWith(QStringLiteral(".bak"))) << label.shown_text().toStdString();
    EXPECT_TRUE(label.shown_text().contains(QChar(0x2026)));
}

// Text is measured as a label lays it out, in the kit's fonts: Latin, Chinese drawn by the CJK fallback (taller
// lines than the Latin font's), both mixed, and line breaks. The first lines of a longer text end in "…" and take
// no more lines than asked.
TEST_F(Kit, WrappedTextIsMeasuredAsALabelLaysItOut)
{
    // Comes before QApplication::font() is read below, so that the text is measured in the kit's
    // fonts and not in the platform's default.
    init_kit();
    const QString texts[] = {
        QStringLiteral("Auto-accept fleet invites, Warp to zero, Jump confirmation, Undock without cargo, Log off"),
        QStringLiteral("自动接受舰队邀请，跃迁至零距离，跳跃确认，无货物离站，退出游戏，删除角色前确认，出售物品"),
        QStringLiteral("Fleet 舰队邀请 Warp 跃迁至零 Jump 跳跃确认 Undock 无货物离站 Quit 退出游戏 Sell 出售物品"),
        QStringLiteral("First line\nSecond line that runs on well past the width of the label\nThird"),
    };
    QFont font = QApplication::font();
    font.setPixelSize(12);
    for (const auto& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QLabel label(text);
        label.setTextFormat(Qt::PlainText);
        label.setWordWrap(true);
        label.setFont(font);
        for (const int width : {120, 233, 400}) {
            SCOPED_TRACE(width);
            EXPECT_EQ(wrapped_lines_height(font, text, width), label.heightForWidth(width));
            const int lines = wrapped_line_count(font, text, width);
            // A text that fits on one line would test no wrapping, so texts and widths must be
            // chosen to need two lines or more.
            ASSERT_GT(lines, 1);
            const auto two = first_lines(font, text, width, 2);
            EXPECT_LE(wrapped_line_count(font, two, width), 2) << two.toStdString();
            // The ellipsis appears only when something was cut. A text of exactly two lines comes
            // back without one; a text of three or more ends in it.
            EXPECT_EQ(two.endsWith(QChar(0x2026)), lines > 2) << two.toStdString();
            // The plain label now takes the shortened text, to give the height expected of two
            // lines. The whole text goes back in afterwards, because the next width measures this
            // same label again.
            label.setText(two);
            const int two_lines = label.heightForWidth(width);
            // Measures the whole text held to two lines, not the shortened one, and must still
            // agree with it, though the lines can differ in height where Chinese and Latin mix.
            EXPECT_EQ(wrapped_lines_height(font, text, width, 2), two_lines) << two.toStdString();
            label.setText(text);

            // A label held to two lines shows those and is as tall as a label of them.
            LineClampedLabel clamped(text, 2);
            clamped.setFont(font);
            clamped.resize(width, 100);
            clamped.show(); // which tells it its width
            EXPECT_EQ(clamped.text(), two);
            EXPECT_EQ(clamped.heightForWidth(width), two_lines);
            // The tooltip is there only when lines were cut, since otherwise it would repeat what
            // is already on show.
            EXPECT_EQ(clamped.toolTip().isEmpty(), lines <= 2);
        }
    }
}

// A submenu wider than the room beside its parent is held to that room, its long items elided with their whole
// text as their tooltip, so it opens beside the parent wherever the parent stands on the screen, never over it.
TEST_F(Kit, ASubmenuOpensBesideItsParentWhereverItStands)
{
    init_kit();
    const auto screen = QApplication::primaryScreen()->availableGeometry();
    // Wider than the room beside a parent anywhere on this screen, whatever the screen's size and the menu's font.
    auto long_name =
        QStringLiteral("Before the fleet moved its jump freighters and every alt to the new staging system");
    // Adds words until the name is at least as wide as the whole screen in the menu's font, so
    // that no place of the parent leaves room for it.
    while (QFontMetrics(QApplication::font("QMenu")).horizontalAdvance(long_name) < screen.width())
        long_name += QStringLiteral(" and back");
    // The age goes on the end after the name has its full length, because it is the part that must
    // outlive the elision.
    long_name += QStringLiteral("  \u00b7  2d ago");
    // The left edge, the middle and the right edge for a parent 240 pixels wide. On a screen of
    // 1920 that gives 0, 840 and 1680, so the free room lies to the right, on both sides, then to
    // the left.
    for (const int left : {0, screen.width() / 2 - 120, screen.width() - 240}) {
        SCOPED_TRACE(left);
        QMenu parent;
        parent.addAction(QStringLiteral("Create backup"));
        auto* submenu = add_submenu(parent, QStringLiteral("Restore from backup"), "icons/rotate-ccw.svg");
        add_menu_item(*submenu, QStringLiteral("weekly  \u00b7  5m ago"), {}, true, {});
        add_menu_item(*submenu, menu_text(long_name), {}, true, {});
        parent.setFixedWidth(240);
        parent.popup(QPoint(screen.left() + left, screen.top() + 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // Opens the submenu from the keyboard: the entry must be the active one for the Right key
        // to open it. It may open after a delay, hence the wait.
        parent.setActiveAction(submenu->menuAction());
        QTest::keyClick(&parent, Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([&] { return submenu->isVisible(); }, 5000));
        // Qt lets a submenu overlap its parent's edge by a pixel; never more of its items.
        const QRect entry(parent.mapToGlobal(parent.actionGeometry(submenu->menuAction()).topLeft()),
                          parent.actionGeometry(submenu->menuAction()).size());
        // Both rectangles are in screen coordinates, the entry mapped there and the submenu being
        // a window of its own. Where they do not meet, the intersection is empty and its width is
        // 0.
        EXPECT_LE(submenu->geometry().intersected(entry).width(), 1)
            << "the entry spans " << entry.left() << ".." << entry.right() << ", the submenu "
            << submenu->geometry().left() << ".." << submenu->geometry().right();
        EXPECT_TRUE(screen.contains(submenu->geometry()));
        // The long item was added last and the short one first, and the checks below rely on that
        // order.
        const auto* item = submenu->actions().back();
        EXPECT_TRUE(item->text().contains(QChar(0x2026))) << item->text().toStdString();
        EXPECT_TRUE(item->text().endsWith(QStringLiteral("2d ago"))) << "the age stays";
        EXPECT_NE(item->toolTip().indexOf(QStringLiteral("new staging")), -1) << item->toolTip().toStdString();
        EXPECT_EQ(submenu->actions().front()->text(), QStringLiteral("weekly  \u00b7  5m ago"));
        // An action with no tooltip of its own answers with its text, so either that or an empty
        // one means the short item was given none.
        EXPECT_TRUE(submenu->actions().front()->toolTip() == submenu->actions().front()->text() ||
                    submenu->actions().front()->toolTip().isEmpty());
        // The submenu is closed before its parent, and both before the next round opens new ones
        // elsewhere.
        submenu->close();
        parent.close();
    }
}

TEST_F(Kit, TextTonesFollowTheTheme)
{
    QLabel label(QStringLiteral("Failed to open zip: not found"));
    for (const auto mode : {ThemeMode::Light, ThemeMode::Dark}) {
        Theme::instance().apply(mode);
        // Built inside the loop, after the theme is applied, since theme() gives the colours of
        // the current one.
        const std::pair<TextTone, QColor> cases[] = {{TextTone::Danger, theme().danger},
                                                     {TextTone::Amber, theme().amber},
                                                     {TextTone::Muted, theme().muted_foreground},
                                                     {TextTone::Faint, with_alpha(theme().muted_foreground, 0.6)}};
        for (const auto& [tone, colour] : cases) {
            set_text_tone(label, tone);
            // Applies the style sheet to a label that is not shown; until then its palette need
            // not hold the tone's colour.
            label.ensurePolished();
            // Compared with the alpha included: Faint is the same colour as Muted at an alpha of
            // 0.6, and without it the two could not be told apart.
            EXPECT_EQ(label.palette().color(label.foregroundRole()).rgba(), colour.rgba());
        }
    }
    set_text_size(label, 10, QFont::Medium);
    EXPECT_EQ(label.font().pixelSize(), 10);
    EXPECT_EQ(label.font().weight(), QFont::Medium);
}

// A text styled while it is being built, before it is shown, keeps both its tone and its size, in either order, and
// through a switch of theme (which matches the style sheet against every widget again). Polishing it before it was
// shown once made a size set after its tone give way to its parent's at the first show.
TEST_F(Kit, ATextStyledBeforeItIsShownKeepsItsToneAndSizeInEitherOrder)
{
    Theme::instance().apply(ThemeMode::Dark);
    // The two orders as functions, so that the same checks run on both and another order needs
    // only another entry.
    const std::pair<const char*, std::function<void(QLabel&)>> orders[] = {
        {"tone, then size",
         [](QLabel& text) {
             set_text_tone(text, TextTone::Muted);
             set_text_size(text, SMALL_TEXT_PX);
         }},
        {"size, then tone",
         [](QLabel& text) {
             set_text_size(text, SMALL_TEXT_PX);
             set_text_tone(text, TextTone::Muted);
         }},
    };
    for (const auto& [order, style] : orders) {
        SCOPED_TRACE(order);
        QWidget parent;
        auto* text = new QLabel(QStringLiteral("Requires client restart."), &parent);
        style(*text);
        parent.show();
        // The first round applies the theme already in force, which checks the first show; the
        // second is the real switch.
        for (const auto mode : {ThemeMode::Dark, ThemeMode::Light}) {
            Theme::instance().apply(mode);
            EXPECT_EQ(text->font().pixelSize(), SMALL_TEXT_PX);
            EXPECT_EQ(text->palette().color(text->foregroundRole()).rgba(), theme().muted_foreground.rgba());
        }
    }
}

TEST_F(Kit, SharedTextBuildersNeverRenderMarkup)
{
    // The builders return widgets without a parent, so the test owns them and the unique_ptr
    // deletes them.
    const std::unique_ptr<QLabel> title(caption(QStringLiteral("<i>x</i>")));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    const std::unique_ptr<QWidget> cell(text_cell(TableColumn{}, QStringLiteral("<img src=x>")));
    const auto* label = cell->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<img src=x>"));
}

TEST_F(Kit, IconButtonsHaveATranslatedTooltipAndAccessibleName)
{
    // The order of declaration matters: the window is destroyed first, then the store, and last
    // the directory the store was given.
    testing::TempDir dir;
    store::Store store(dir.path(), corvel_core::Config{}, testing::idle_store_jobs());
    store::set_global_store(store);
    FramelessWindow window;
    auto* button = new IconButton("toggle-theme", "icons/moon.svg", "titleBar.toggleTheme", &window);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Toggle theme"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Toggle theme"));

    (void)i18n::set_language("zh-CN");
    // Nothing was called on the button since the switch and no events were run, so it must take up
    // the new language within set_language() itself.
    EXPECT_EQ(button->toolTip(), QStringLiteral("切换主题"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("切换主题"));
    // The window makes these buttons itself, and they are found by object name, so a renamed id
    // fails at the ASSERT and not on a null pointer.
    for (const char* id : {"window-minimize", "window-maximize", "window-close"}) {
        const auto* window_button = window.findChild<IconButton*>(QString::fromLatin1(id));
        ASSERT_NE(window_button, nullptr) << id;
        EXPECT_FALSE(window_button->toolTip().isEmpty()) << id;
        EXPECT_EQ(window_button->accessibleName(), window_button->toolTip()) << id;
    }
    EXPECT_EQ(window.findChild<IconButton*>(QStringLiteral("window-close"))->toolTip(), QStringLiteral("关闭"));
    (void)i18n::set_language("en");
}

TEST_F(Kit, TheFramelessWindowDrawsAnOutlineInBothThemes)
{
    FramelessWindow window;
    window.resize(200, 120);
    for (const auto mode : {ThemeMode::Light, ThemeMode::Dark}) {
        Theme::instance().apply(mode);
        // grab() draws a window that was not shown. At 200 pixels wide its outer columns are 0 and
        // 199, and row 60 is half way down, away from the corners.
        const auto image = window.grab().toImage();
        EXPECT_EQ(image.pixelColor(0, 60).rgb(), theme().border.rgb()) << "left edge";
        EXPECT_EQ(image.pixelColor(199, 60).rgb(), theme().border.rgb()) << "right edge";
        // Two pixels in, the background must already show, so the outline on the left is at most
        // two pixels thick.
        EXPECT_EQ(image.pixelColor(2, 60).rgb(), theme().background.rgb()) << "inside";
    }
}

class ToastLook : public Kit {
protected:
    // Gives null when the toast has no label of that id, which is how a toast without a kind icon
    // is told; callers that expect the label use the result unchecked.
    static QLabel* label(const QFrame& toast, const char* id)
    {
        return toast.findChild<QLabel*>(QString::fromLatin1(id));
    }

    // Finds the toasts by object name at any depth. The tests read the result as the order in
    // which the toasts were raised, and the window still owns them.
    static std::vector<QFrame*> toasts(QWidget& window)
    {
        auto found = window.findChildren<QFrame*>(QStringLiteral("toast"));
        return {found.begin(), found.end()};
    }
};

// A plain toast has no kind icon and no empty room for one; stacked toasts share their left edge.
TEST_F(ToastLook, APlainToastsTitleTakesTheIconsRoom)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    toast(window, QStringLiteral("Data refreshed"), QStringLiteral("Found 2 server(s) and 14 backup(s)"));
    toast_success(window, QStringLiteral("Custom path set"), QStringLiteral("/home/pilot/eve"));
    toast_error(window, QStringLiteral("Copy failed"), QStringLiteral("Failed to read file"));
    // Toasts are measured only after the queued events have run; the same order is kept in the
    // other toast tests.
    testing::run_queued_events();
    const auto shown = toasts(window);
    ASSERT_EQ(shown.size(), 3u);
    // Mapped to the toast and not taken from x(), which would be relative to whatever widget
    // directly holds the title.
    const auto left_of_title = [](QFrame* toast) {
        auto* title = label(*toast, "toast-title");
        return title->mapTo(toast, QPoint(0, 0)).x();
    };
    EXPECT_EQ(label(*shown[0], "toast-icon"), nullptr);
    for (auto* kind : {shown[1], shown[2]}) {
        ASSERT_NE(label(*kind, "toast-icon"), nullptr);
        EXPECT_EQ(left_of_title(kind) - left_of_title(shown[0]), ICON_SIZE_MEDIUM + 10)
            << "the plain title starts where the icon does";
    }
    EXPECT_EQ(shown[0]->x(), shown[1]->x());
}

// A popover is a window of its own over the main window: toasts raised while it is open stay out from under it.
TEST_F(ToastLook, ToastsRaisedUnderAnOpenPopoverMoveBesideIt)
{
    // The wide case leaves only 100 of the window's 800 pixels beside the popover, so a toast that
    // could only step sideways might find no room there.
    for (const int popover_width : {300, 700}) {
        QWidget window;
        window.resize(800, 600);
        auto* trigger = new QPushButton(QStringLiteral("Settings"), &window);
        trigger->setGeometry(740, 4, 40, 28);
        auto* content = new QWidget;
        content->setFixedSize(popover_width, 240);
        auto* popover = new Popover(QStringLiteral("settings-popover"), *trigger, content);
        window.show();
        // The popover must be open before the toast is raised, as that is the case under test.
        QTest::mouseClick(trigger, Qt::LeftButton);
        ASSERT_TRUE(popover->isVisible());
        toast(window, QStringLiteral("Path reset"), QStringLiteral("Using the default folder"));
        testing::run_queued_events();
        const auto shown = toasts(window);
        ASSERT_EQ(shown.size(), 1u);
        // Taken in screen coordinates because the popover's geometry is, it being a window of its
        // own; the last check maps the area back to see that the toast did not leave the window.
        const QRect toast_area(shown[0]->mapToGlobal(QPoint(0, 0)), shown[0]->size());
        EXPECT_FALSE(toast_area.intersects(popover->geometry())) << popover_width;
        EXPECT_TRUE(window.rect().contains(QRect(window.mapFromGlobal(toast_area.topLeft()), toast_area.size())))
            << popover_width;
        popover->close();
    }
}

TEST_F(ToastLook, AToastWithoutAMessageIsOneLineHighAndTextsStayPlain)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    toast(window, QStringLiteral("Custom path set"), QString());
    toast(window, QStringLiteral("Custom path set"), QStringLiteral("<b>/home</b>"));
    testing::run_queued_events();
    const auto shown = toasts(window);
    ASSERT_EQ(shown.size(), 2u);
    // The label is still made for an empty message and only hidden, so it can be found here;
    // visible or not means something only because the window is shown.
    EXPECT_FALSE(label(*shown[0], "toast-message")->isVisible());
    EXPECT_LT(shown[0]->height(), shown[1]->height());
    for (const auto* id : {"toast-title", "toast-message"})
        EXPECT_EQ(label(*shown[1], id)->textFormat(), Qt::PlainText) << id;
    EXPECT_EQ(label(*shown[1], "toast-message")->text(), QStringLiteral("<b>/home</b>"));
}

// A path too long for a line is elided in its middle, so its start and its file name both show, and the toast is
// no wider than its frame; the whole message is the tooltip.
TEST_F(ToastLook, AWordTooLongForALineIsElidedInItsMiddle)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    // 13, 60 and 16 characters make a path of 89 without a single space, and the brackets added
    // below join it, so wrapping at spaces has one word of 91 to place.
    const auto path =
        QStringLiteral("/home/player/") + QString(60, QLatin1Char('d')) + QStringLiteral("/core_user_1.dat");
    const auto message = QStringLiteral("Failed to write settings file: No space left on device (") + path + ")";
    toast_error(window, QStringLiteral("Copy failed"), message);
    testing::run_queued_events();
    const auto shown = toasts(window);
    ASSERT_EQ(shown.size(), 1u);
    const auto* text = label(*shown[0], "toast-message");
    EXPECT_EQ(text->toolTip(), message);
    // The words before the path must come through untouched: only the word that is too long is
    // cut, and its opening bracket stays with its start.
    EXPECT_TRUE(
        text->text().startsWith(QStringLiteral("Failed to write settings file: No space left on device (/home/")))
        << text->text().toStdString();
    EXPECT_TRUE(text->text().endsWith(QStringLiteral("core_user_1.dat)"))) << text->text().toStdString();
    EXPECT_TRUE(text->text().contains(QChar(0x2026)));
    // Each word must fit the label's width by itself, since a line can break between words but a
    // wider word would stick out or stretch the toast.
    for (const auto& word : text->text().split(QLatin1Char(' ')))
        EXPECT_LE(text->fontMetrics().horizontalAdvance(word), text->width()) << word.toStdString();
}

} // namespace
} // namespace corvel::ui
