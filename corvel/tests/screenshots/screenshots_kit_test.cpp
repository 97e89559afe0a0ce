/*
 * Lays out sample widgets in a frameless window and saves a picture of it for each look. The first
 * test stacks three strips built by the helper functions and raises toasts over them, the second
 * shows toasts alone, and the third opens a save prompt over a scrolling list. Each test applies
 * its look before it builds anything, because the texts are translated as the widgets are made.
 * The helpers return widgets without a parent, which the layout they are added to hands over to
 * its own widget.
 */
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "desktop/file_prompts.hpp"
#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/frameless_window.hpp"
#include "ui/icon_button.hpp"
#include "ui/switch.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/title_bar.hpp"
#include "ui/toasts.hpp"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// Pictures of the widget kit: every text-button style and size with its disabled and busy states, the switch,
// one-line cut labels, stacked toasts inside a frameless window, a scroll bar and the save prompt over it.
namespace corvel {
namespace {

using KitScreenshots = testing::ScreenshotTest;

// One row for each style and five columns: the three sizes, then a disabled and a busy button in
// the default size. A last row holds the button with an icon. The caller must put the returned
// widget in a layout or delete it.
QWidget* button_grid()
{
    using namespace ui;
    auto* grid_widget = new QWidget;
    auto* grid = new QGridLayout(grid_widget);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    const std::pair<ButtonStyle, const char*> styles[] = {{ButtonStyle::Ghost, "importDialog.selectAll"},
                                                          {ButtonStyle::Outline, "common.cancel"},
                                                          {ButtonStyle::Primary, "importExport.import"},
                                                          {ButtonStyle::Danger, "dialog.delete"}};
    const ButtonSize sizes[] = {ButtonSize::Default, ButtonSize::Small, ButtonSize::ExtraSmall};
    int row = 0;
    for (const auto& [style, key] : styles) {
        int column = 0;
        // The column count runs on after this loop: the sizes fill columns 0 to 2, the disabled
        // button takes 3 and the busy one 4.
        for (const auto size : sizes)
            grid->addWidget(new TextButton(QStringLiteral("sample"), translate(key), style, size), row, column++);
        auto* disabled = new TextButton(QStringLiteral("sample"), translate(key), style);
        disabled->setEnabled(false);
        grid->addWidget(disabled, row, column++);
        auto* busy = new TextButton(QStringLiteral("sample"), translate(key), style);
        // The busy state is given a text of its own, apart from the button's label.
        busy->set_busy(true, translate("copyPanel.copying"));
        grid->addWidget(busy, row, column++);
        ++row;
    }
    auto* with_icon = new TextButton(QStringLiteral("share-open-file"), translate("share.openFile"),
                                     ButtonStyle::Outline, ButtonSize::Small);
    with_icon->set_icon_path("icons/folder-open.svg");
    // After four styles row is 4, so this lands below the grid's other buttons. It spans two
    // columns, and the left alignment keeps it at its natural width instead of stretching it over
    // both.
    grid->addWidget(with_icon, row, 0, 1, 2, Qt::AlignLeft);
    return grid_widget;
}

// Five switches in a row, namely default on, default off, small on, small off and a disabled one
// that is on, followed by a plain label and a cut one.
QWidget* switches_and_labels()
{
    using namespace ui;
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setSpacing(12);
    for (const auto size : {SwitchSize::Default, SwitchSize::Small}) {
        for (const bool on : {true, false}) {
            auto* toggle = new Switch(QStringLiteral("sample"), size);
            toggle->setChecked(on);
            row->addWidget(toggle);
        }
    }
    auto* disabled = new Switch(QStringLiteral("sample"));
    disabled->setChecked(true);
    disabled->setEnabled(false);
    row->addWidget(disabled);
    auto* label = new QLabel(translate("extra.alwaysShowBracketText"));
    row->addWidget(label);
    // The tags are part of the sample: the picture shows whether the label prints them as typed or
    // takes them for markup.
    auto* cut = new ElidedLabel(QStringLiteral("pre_import_core_char_2112000001.dat_1700000000 <b>not bold</b>"));
    // Far narrower than the text, so the label has to cut it.
    cut->setFixedWidth(180);
    set_text_tone(*cut, TextTone::Faint);
    row->addWidget(cut);
    // The stretch takes the spare width, so the samples stay packed together at the start of the
    // row.
    row->addStretch(1);
    return strip;
}

QWidget* text_tones()
{
    using namespace ui;
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setSpacing(16);
    // The first two texts follow the look's language. The danger text is a literal and stays in
    // English.
    const std::pair<TextTone, QString> tones[] = {
        {TextTone::Muted, translate("common.loading")},
        {TextTone::Amber, translate("importDialog.conflicts")},
        {TextTone::Danger, QStringLiteral("Invalid zip file: Not a zip archive")}};
    for (const auto& [tone, text] : tones) {
        auto* label = new QLabel(text);
        set_text_tone(*label, tone);
        row->addWidget(label);
    }
    row->addStretch(1);
    return strip;
}

TEST_P(KitScreenshots, ButtonsSwitchesAndToasts)
{
    apply_look();
    ui::FramelessWindow window;
    window.resize(1000, 420);
    auto* title = new QLabel(QStringLiteral("CORVEL"));
    title->setProperty("role", "window-title");
    window.title_bar()->content()->addWidget(title);
    // The stretch between the title and the theme button pushes the button to the far end of the
    // bar.
    window.title_bar()->content()->addStretch(1);
    window.title_bar()->content()->addWidget(
        new ui::IconButton("toggle-theme", "icons/sun.svg", "titleBar.toggleTheme"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // The toasts stack at the right: the samples keep to the left.
    auto* samples = new QWidget;
    samples->setMaximumWidth(600);
    auto* sample_column = new QVBoxLayout(samples);
    sample_column->setContentsMargins(0, 0, 0, 0);
    sample_column->setSpacing(16);
    sample_column->addWidget(button_grid());
    sample_column->addWidget(switches_and_labels());
    sample_column->addWidget(text_tones());
    column->addWidget(samples);
    // Takes the spare height, so the samples stay at the top.
    column->addStretch(1);
    window.set_content(content);
    window.show();

    // The numbers are passed as strings under the names that the translated text uses for its
    // placeholders.
    ui::toast(window, translate("toast.dataRefreshed"),
              translate("toast.dataRefreshedDesc", {{"servers", "3"}, {"backups", "8"}}));
    ui::toast_success(window, translate("toast.customPathSet"), QString());
    // A failure names its file: a path too long for a line is cut in its middle, its start and its name shown.
    ui::toast_error(
        window, translate("toast.importAnalysisFailed"),
        ui::failure_text(QStringLiteral("C:/Users/Commander/AppData/Local/CCP/EVE/c_eve_sharedcache_tq_tranquility/"
                                        "settings_Default/exports/corvel-settings-export-2026-12-16.zip"),
                         QStringLiteral("No manifest.json found in archive - not a valid Corvel export")));
    testing::save_screenshot(window, file("kit"));
}

// Toasts whose texts wrap over several lines: a file set aside under a long name, a save that failed for a long
// reason, a saved share file whose folders are elided while its name stays whole.
TEST_P(KitScreenshots, ToastsWithLongTexts)
{
    apply_look();
    ui::FramelessWindow window;
    window.resize(760, 520);
    // A bare widget as content, so nothing but the toasts draws the eye.
    window.set_content(new QWidget);
    window.show();
    // Deep on purpose and ending in a slash, so that a file name can be appended directly. Three
    // of the toasts below build their paths on it.
    const auto folder = QStringLiteral("/home/pilot/.wine/drive_c/users/pilot/AppData/Local/CCP/EVE/"
                                       "c_eve_sharedcache_tq_tranquility/settings_Default/");
    // Here the path is a parameter inside a translated sentence, while the other two failures pass
    // path and reason separately to failure_text.
    ui::toast_error(
        window, translate("toast.fileSetAside"),
        translate("toast.fileSetAsideTooLargeDesc", {{"path", QStringLiteral("/home/pilot/.config/com.zemblor.corvel/"
                                                                             "settings.json.broken-1797458257")}}));
    ui::toast_error(window, translate("formationEditor.saveFailed"),
                    ui::failure_text(folder + QStringLiteral("core_user_1000100.dat"),
                                     QStringLiteral("Failed to decode settings file: invalid marshal stream: long "
                                                    "integer wider than 128 bytes")));
    ui::toast_success(window, translate("share.saved"),
                      folder + QStringLiteral("Tranquility-Default-1000002-probes.cvshare"));
    // A backup's name that fills its line alone wraps at one of its separators.
    ui::toast_error(window, translate("toast.restoreFailed"),
                    ui::failure_text(folder + QStringLiteral("backups/core_char_2112345678_17000000100.bak"),
                                     QStringLiteral("Failed to write file: Permission denied")));
    testing::save_screenshot(window, file("toasts-long-texts"));
}

// A list long enough to scroll, and Qt's own save prompt over the window in the window's theme, listing the file's
// kind first.
TEST_P(KitScreenshots, ScrollBarAndSavePrompt)
{
    apply_look();
    ui::FramelessWindow window;
    window.resize(960, 600);
    auto* area = new QScrollArea;
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    // Forty rows would fit into the 600 px window only at less than 15 px each, so the area has to
    // scroll.
    for (int row = 0; row < 40; ++row)
        column->addWidget(ui::list_row(QStringLiteral("row-%1").arg(row)));
    // The rows already have their layout at this point, as QScrollArea expects of a widget handed
    // to it. Being resizable, they then follow the width of the viewport, and only their height
    // overflows.
    area->setWidget(rows);
    area->setWidgetResizable(true);
    window.set_content(area);
    window.show();
    // The call returns while the prompt is still open, which lets the lines below find it and take
    // its picture. The answer is dropped because the test needs only the look of the prompt. The
    // folder is made inside the test's own home, so the prompt has a real place to list.
    desktop::prompt_save(window, home_.make_dir("Downloads"), QStringLiteral("Tranquility-Default-fleet.cvshare"),
                         [](const desktop::PromptAnswer&) {});
    auto* prompt = testing::open_file_prompt();
    ASSERT_NE(prompt, nullptr);
    // The prompt is passed along with the window so that both end up in one picture.
    testing::save_composed_screenshot(window, {prompt}, file("save-prompt"));
    // Cancelled while the window still exists, so the prompt does not outlast the test.
    ASSERT_TRUE(testing::cancel_file_prompt());
}

// Runs each test once for each entry of LOOKS, with look_name naming the runs.
INSTANTIATE_TEST_SUITE_P(Looks, KitScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel
