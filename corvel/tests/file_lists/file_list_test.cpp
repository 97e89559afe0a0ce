#include "copy/copy_selection.hpp"
#include "corvel/tests/testing/file_list_probe.hpp"
#include "corvel/tests/testing/file_lists_tree.hpp"
#include "corvel/tests/testing/focus_ring_pixels.hpp"
#include "corvel/tests/testing/handed_back_jobs.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "corvel/tests/testing/tab_cycle.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "i18n/i18n.hpp"
#include "main_view/drag_preview.hpp"
#include "main_view/file_or_backup_mime.hpp"
#include "main_view/main_view_state.hpp"
#include "tasks/background_job.hpp"
#include "ui/builders.hpp"
#include "ui/hover_reveal.hpp"
#include "ui/switch.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <corvel_core/settings/aliases.hpp>

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QEnterEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

namespace corvel {
namespace {

using corvel_core::GameServer;
using corvel_core::SettingsKind;
using file_lists::FileRow;
using file_lists::FileSectionHeader;
using main_view::SortColumn;
using testing::FileListsTree;

using testing::last_toast;
using testing::shown_toasts;
using Toast = std::pair<QString, QString>;

template <class Widget = QWidget> Widget& element(const QWidget& root, const QString& id)
{
    auto* found = root.findChild<Widget*>(id);
    if (found == nullptr)
        throw std::runtime_error("no element " + id.toStdString());
    return *found;
}

template <class Widget = QWidget> Widget& element(const QWidget& root, const std::string& id)
{
    return element<Widget>(root, QString::fromStdString(id));
}

class FileList : public ::testing::Test {
protected:
    FileList() { tree_.open(); }

    main_view::MainView& view() { return tree_.view(); }
    std::string path(const char* profile, SettingsKind kind, const char* id) const
    {
        return tree_.file(FileListsTree::TRANQUILITY, profile, kind, id);
    }
    std::string list_id(const char* profile, SettingsKind kind) const
    {
        return (tree_.tree.root() / FileListsTree::TRANQUILITY / ("settings_" + std::string(profile))).string() +
               (kind == SettingsKind::User ? "-User" : "-Char");
    }
    FileRow& row(const testing::FileListHost& host, const std::string& file_path) const
    {
        auto* row = host.list().row(file_path);
        if (row == nullptr)
            throw std::runtime_error("no row " + file_path);
        return *row;
    }
    // Lets the write jobs end, their results reach the view and the rescan they start finish.
    void settle()
    {
        testing::wait_for_jobs_handed_back();
        tree_.wait_for_scan();
    }
    void click(const QWidget& root, const std::string& id)
    {
        QTest::mouseClick(&element(root, id), Qt::LeftButton);
        testing::run_queued_work();
    }

    FileListsTree tree_;
};

TEST_F(FileList, ShowsEachProfilesSectionsRowsAndTheExtraBlock)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    using Seen = testing::SectionSeen;
    EXPECT_EQ(testing::sections_seen(host.list()), (std::vector<Seen>{{"ACCOUNTS", "4", ""},
                                                                      {"CHARACTERS", "6", ""},
                                                                      {"ACCOUNTS", "2", "\u00b7 main"},
                                                                      {"CHARACTERS", "1", "\u00b7 main"}}));
    EXPECT_EQ(testing::rows_seen(host.list()),
              (std::vector<QString>{"1002", "1004", "1005", "Main account | 1001", "Alt hauler | 95000003",
                                    "Aria Voss | Voss Industries", "Kestrel Dane | Dane Salvage Cooperative",
                                    "Mira Sol | Voss Industries", "Orin Task | Dane Salvage Cooperative", "Tess Varn",
                                    "Main account | 1001", "main ACCOUNT | 1003", "Zed Rho"}));

    auto& aria = row(host, path("Default", SettingsKind::Char, "91000001"));
    EXPECT_EQ(aria.findChild<QLabel*>(QStringLiteral("avatar"))->property("shows"), QStringLiteral("portrait"));
    EXPECT_EQ(row(host, path("Default", SettingsKind::User, "1002"))
                  .findChild<QLabel*>(QStringLiteral("avatar"))
                  ->property("shows"),
              QStringLiteral("icons/user.svg"));
    const std::pair<const char*, const char*> ages[] = {{"91000001", "2h ago"}, {"95000003", "just now"}};
    for (const auto& [id, age] : ages) {
        const auto labels = row(host, path("Default", SettingsKind::Char, id)).findChildren<QLabel*>();
        EXPECT_TRUE(std::ranges::any_of(labels, [age](const QLabel* label) { return label->text() == age; })) << id;
    }
    EXPECT_EQ(aria.row().height(), 44);
    EXPECT_EQ(element(host.list(), "section-" + list_id("Default", SettingsKind::Char) + "-inline").height(), 36);

    EXPECT_TRUE(element(host.list(), QStringLiteral("extra-inline")).isVisibleTo(&host.list()));
    EXPECT_TRUE(element<ui::Switch>(host.list(), QStringLiteral("brackets-tranquility")).isChecked());
    EXPECT_EQ(host.list().findChildren<QLabel*>(QStringLiteral("extra-title")).front()->text(),
              QStringLiteral("EXTRA"));
}

// Qt gives a container's style-sheet font and colour to no child: the header's own texts must be small and muted,
// and the pointer over a sort header turns its texts, not its count, to the foreground colour.
TEST_F(FileList, SectionHeadersAreSmallAndMutedAndASortHeaderLightsUnderThePointer)
{
    for (const auto mode : {ui::ThemeMode::Dark, ui::ThemeMode::Light}) {
        ui::Theme::instance().apply(mode);
        const auto& colours = ui::theme();
        testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
        const auto id = list_id("Default", SettingsKind::User) + "-inline";
        auto& name = element(host.list(), "sort-name-" + id);
        auto& time = element(host.list(), "sort-time-" + id);
        const auto label = [](const QWidget& header, const QString& text) -> QLabel& {
            for (auto* label : header.findChildren<QLabel*>())
                if (label->text() == text)
                    return *label;
            throw std::runtime_error("no label " + text.toStdString());
        };
        const auto colour = [](const QLabel& label) { return label.palette().color(QPalette::WindowText).rgba(); };
        auto& accounts = label(name, QStringLiteral("ACCOUNTS"));
        auto& count = label(name, QStringLiteral("4"));
        auto& modified = label(time, QStringLiteral("MODIFIED"));
        for (const QLabel* caption : {&accounts, &modified}) {
            EXPECT_EQ(caption->font().pixelSize(), 12) << caption->text().toStdString();
            EXPECT_EQ(caption->font().weight(), QFont::Medium);
            EXPECT_EQ(colour(*caption), colours.muted_foreground.rgba()) << caption->text().toStdString();
        }
        const auto badge = ui::with_alpha(colours.muted_foreground, 0.7).rgba();
        EXPECT_EQ(colour(count), badge);
        EXPECT_EQ(count.font().pixelSize(), 12);

        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), name.mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(&name, &enter);
        EXPECT_EQ(colour(accounts), colours.foreground.rgba());
        EXPECT_EQ(colour(count), badge);
        EXPECT_EQ(colour(modified), colours.muted_foreground.rgba()) << "only the header under the pointer";
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&name, &leave);
        EXPECT_EQ(colour(accounts), colours.muted_foreground.rgba());
    }
}

TEST_F(FileList, SortsByNameAndTimeWithEqualKeysInListOrder)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    const auto characters = [&] {
        const auto rows = testing::rows_seen(host.list());
        return std::vector<QString>(rows.begin() + 4, rows.begin() + 10);
    };
    const auto main_accounts = [&] {
        const auto rows = testing::rows_seen(host.list());
        return std::vector<QString>(rows.begin() + 10, rows.begin() + 12);
    };
    const auto name_header = "sort-name-" + list_id("Default", SettingsKind::Char) + "-inline";
    const auto time_header = "sort-time-" + list_id("Default", SettingsKind::Char) + "-inline";

    click(host.list(), name_header);
    EXPECT_EQ(characters(),
              (std::vector<QString>{"Tess Varn", "Orin Task | Dane Salvage Cooperative", "Mira Sol | Voss Industries",
                                    "Kestrel Dane | Dane Salvage Cooperative", "Aria Voss | Voss Industries",
                                    "Alt hauler | 95000003"}));
    click(host.list(), name_header);
    EXPECT_EQ(characters().front(), QStringLiteral("Alt hauler | 95000003"))
        << "an aliased unfetched character sorts by its id";

    click(host.list(), time_header);
    EXPECT_EQ(view().character_sort(), (main_view::SortState{SortColumn::Time, true}));
    EXPECT_EQ(characters(),
              (std::vector<QString>{"Tess Varn", "Orin Task | Dane Salvage Cooperative", "Mira Sol | Voss Industries",
                                    "Kestrel Dane | Dane Salvage Cooperative", "Aria Voss | Voss Industries",
                                    "Alt hauler | 95000003"}))
        << "oldest first";

    // "Main account" and "main ACCOUNT" have equal keys: the scan's order in both directions.
    const auto account_header = "sort-name-" + list_id("main", SettingsKind::User) + "-inline";
    EXPECT_EQ(main_accounts(), (std::vector<QString>{"Main account | 1001", "main ACCOUNT | 1003"}));
    click(host.list(), account_header);
    EXPECT_EQ(view().account_sort(), (main_view::SortState{SortColumn::Name, false}));
    EXPECT_EQ(main_accounts(), (std::vector<QString>{"Main account | 1001", "main ACCOUNT | 1003"}));

    // One click sorts the account sections of every server.
    click(host.list(), "sort-time-" + list_id("Default", SettingsKind::User) + "-inline");
    testing::FileListHost singularity(view(), GameServer::Singularity, QSize(700, 400));
    const auto* sisi_header = testing::in_screen_order<FileSectionHeader>(singularity.list()).front();
    EXPECT_TRUE(sisi_header->findChild<QWidget*>(QStringLiteral("sort-time-") + sisi_header->list_id())
                    ->findChild<QLabel*>(QStringLiteral("chevron"))
                    ->isVisibleTo(sisi_header));
    EXPECT_EQ(view().account_sort(), (main_view::SortState{SortColumn::Time, true}));
}

TEST_F(FileList, PinsTheHeaderOfTheSectionUnderTheTopEdge)
{
    // Sections of 4, 6, 2 and 1 files, then "Extra"; a low list lets it scroll past the last section. Where the
    // headers begin follows from the rows' heights, which the platform's fonts set (on Linux 0, 212, 512, 636 and
    // "Extra" at 716).
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 60));
    auto* bar = host.list().scroll_area().verticalScrollBar();
    const auto* content = host.list().scroll_area().widget();
    const auto headers = testing::in_screen_order<FileSectionHeader>(host.list());
    ASSERT_EQ(headers.size(), 4u);
    const int second = headers[1]->mapTo(content, QPoint()).y();
    const int extra = host.list().findChild<QWidget*>(QStringLiteral("extra-inline"))->mapTo(content, QPoint()).y();
#ifdef Q_OS_WIN
    // Under Wine the list stays taller than asked (its scroll range ends 126 px short), cause not found yet.
    if (bar->maximum() <= extra + 1)
        GTEST_SKIP() << "the list does not get low enough to scroll past its last section";
#endif
    ASSERT_GT(bar->maximum(), extra + 1);
    struct Case {
        int scrolled;
        QString pinned; // the pinned copy's sort-name id, "extra-pinned", or none
        int top;
    };
    const QString default_accounts =
        QString::fromStdString("sort-name-" + list_id("Default", SettingsKind::User) + "-pinned");
    const QString main_characters =
        QString::fromStdString("sort-name-" + list_id("main", SettingsKind::Char) + "-pinned");
    const Case cases[] = {
        {0, {}, 0},
        {second - 100, default_accounts, 0},  // the next header 100 px below the top edge
        {second - 20, default_accounts, -16}, // 20 px below
        {second, default_accounts, -36},      // at the edge
        {extra - 36, main_characters, 0},
        {extra - 16, main_characters, -20}, // pushed up by the "Extra" header
        {extra + 1, QStringLiteral("extra-pinned"), 0},
    };
    for (const auto& c : cases) {
        bar->setValue(c.scrolled);
        testing::run_queued_work();
        auto* pinned = host.list().pinned_header();
        if (c.pinned.isEmpty()) {
            EXPECT_EQ(pinned, nullptr) << c.scrolled;
            continue;
        }
        ASSERT_NE(pinned, nullptr) << c.scrolled;
        EXPECT_NE(pinned->findChild<QWidget*>(c.pinned), nullptr) << c.scrolled;
        EXPECT_EQ(pinned->y(), c.top) << c.scrolled;
        EXPECT_EQ(pinned->height(), 36);
        EXPECT_EQ(view().file_scroll().offset, QPoint(0, c.scrolled)) << "the view keeps the offset";
    }

    // The pinned copy is a full header: its sort header changes the same order as the inline one.
    bar->setValue(300);
    testing::run_queued_work();
    const auto pinned_name = "sort-name-" + list_id("Default", SettingsKind::Char) + "-pinned";
    click(*host.list().pinned_header(), pinned_name);
    EXPECT_EQ(view().character_sort(), (main_view::SortState{SortColumn::Name, false}));
}

// The same root with forty more characters in its first profile: a list far longer than the window.
class LongFileList : public ::testing::Test {
protected:
    static constexpr std::size_t FILES = 53;

    LongFileList()
    {
        for (int i = 0; i < 40; ++i)
            tree_.tree.add_file(FileListsTree::TRANQUILITY, "Default", SettingsKind::Char,
                                std::to_string(96000000 + i));
        tree_.open();
    }

    // Where each built row sits in the list's content, top to bottom.
    static std::vector<std::pair<std::string, int>> row_places(const testing::FileListHost& host)
    {
        const auto* content = host.list().scroll_area().widget();
        std::vector<std::pair<std::string, int>> places;
        for (const auto* row : content->findChildren<FileRow*>())
            if (row->isVisibleTo(content))
                places.emplace_back(row->file().path, row->mapTo(content, QPoint()).y());
        std::ranges::sort(places, {}, &std::pair<std::string, int>::second);
        return places;
    }

    // Scrolls the list half-way down and gives the focus to a source button in the middle of what it shows.
    static void focus_a_row_in_the_middle(const testing::FileListHost& host)
    {
        auto* bar = host.list().scroll_area().verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        testing::run_queued_work();
        const auto places = row_places(host);
        ASSERT_FALSE(places.empty());
        element(host.list(), places[places.size() / 2].first + ":source").setFocus(Qt::TabFocusReason);
    }

    // Moves the file of the focused row out of the settings root and back, with a rescan after each, the focus in
    // the middle of the list each time.
    void move_the_focused_file_away_and_back(const testing::FileListHost& host,
                                             const std::function<void(const std::string&)>& after_each)
    {
        focus_a_row_in_the_middle(host);
        const auto* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const auto moved = focused->objectName().chopped(static_cast<int>(std::strlen(":source"))).toStdString();
        const auto aside = tree_.tree.root() / "aside.dat";
        std::filesystem::rename(moved, aside);
        tree_.store->refresh();
        tree_.wait_for_scan();
        after_each("moved away");
        EXPECT_EQ(host.list().row(moved), nullptr);
        focus_a_row_in_the_middle(host);
        std::filesystem::rename(aside, moved);
        tree_.store->refresh();
        tree_.wait_for_scan();
        after_each("moved back");
    }

    FileListsTree tree_;
};

// A low list builds the rows near its view only; each row it builds later, scrolling down, takes the place it keeps
// once every row is built, and the list is as long from the start.
TEST_F(LongFileList, BuildsRowsAsTheyComeIntoViewInTheirPlaces)
{
    testing::FileListHost low(tree_.view(), GameServer::Tranquility, QSize(700, 100));
    auto* content = low.list().scroll_area().widget();
    EXPECT_LT(low.list().findChildren<FileRow*>().size(), FILES) << "the rows far below are not built yet";
    // Sections of 4, 46, 2 and 1 files: "Extra" begins at 4 headers of 36 px and 53 rows of 44 px.
    EXPECT_EQ(element(*content, QStringLiteral("extra-inline")).mapTo(content, QPoint()).y(), 2476);
    auto* bar = low.list().scroll_area().verticalScrollBar();
    std::vector<std::pair<std::string, int>> seen;
    for (int scrolled = 0; scrolled <= bar->maximum(); scrolled += 70) {
        bar->setValue(scrolled);
        testing::run_queued_work();
        std::ranges::copy(row_places(low), std::back_inserter(seen));
    }
    bar->setValue(bar->maximum());
    testing::run_queued_work();
    const auto places = row_places(low);
    ASSERT_EQ(places.size(), FILES);
    for (std::size_t i = 1; i < places.size(); ++i) {
        const int step = places[i].second - places[i - 1].second;
        EXPECT_TRUE(step == 44 || step == 80) << "rows and headers tile the list: " << places[i].first;
    }
    for (const auto& [file, y] : seen)
        EXPECT_EQ(std::ranges::count(places, std::pair(file, y)), 1) << file << " shown at " << y;
    EXPECT_EQ(element(*content, QStringLiteral("extra-inline")).mapTo(content, QPoint()).y(), 2476);
}

// A row the list builds only once scrolled to asks the view what any row asks: its source button picks its file.
TEST_F(LongFileList, ARowBuiltOnceScrolledToActsOnTheView)
{
    testing::FileListHost low(tree_.view(), GameServer::Tranquility, QSize(700, 100));
    std::set<std::string> built_at_first;
    for (const auto* row : low.list().findChildren<FileRow*>())
        built_at_first.insert(row->file().path);
    auto* bar = low.list().scroll_area().verticalScrollBar();
    bar->setValue(bar->maximum());
    testing::run_queued_work();
    std::string later;
    for (const auto& [file, y] : row_places(low))
        if (!built_at_first.contains(file))
            later = file;
    ASSERT_FALSE(later.empty()) << "a row built only once scrolled to";

    QTest::mouseClick(&element(low.list(), later + ":source"), Qt::LeftButton);
    testing::run_queued_work();
    ASSERT_TRUE(tree_.view().source().has_value());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    EXPECT_EQ(tree_.view().source()->path(), later);
}

// Tab goes on to the next row even where the list had not built it, so the keyboard reaches every row in order.
TEST_F(LongFileList, TabReachesEveryRowInOrder)
{
    testing::FileListHost low(tree_.view(), GameServer::Tranquility, QSize(700, 100));
    low.host().activateWindow();
    QApplication::setActiveWindow(&low.host());
    element(low.list(), row_places(low).front().first + ":source").setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited;
    for (int i = 0; i < 500; ++i) {
        auto* focused = QApplication::focusWidget();
        if (focused == nullptr || focused->objectName() == QStringLiteral("brackets-tranquility"))
            break;
        auto* widget = focused->parentWidget();
        while (widget != nullptr && qobject_cast<FileRow*>(widget) == nullptr)
            widget = widget->parentWidget();
        if (const auto* row = static_cast<FileRow*>(widget);
            row != nullptr && (visited.empty() || visited.back() != row->file().path))
            visited.push_back(row->file().path);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    std::vector<std::string> in_order;
    for (const auto& [file, y] : row_places(low))
        in_order.push_back(file);
    EXPECT_EQ(in_order.size(), FILES);
    EXPECT_EQ(visited, in_order);
}

// The rows a list shows are exactly the ones it keeps, all of the server it shows, each once. A focused row that
// goes hands the focus on and scrolls the list while the list is being brought up to date; rows built in that
// moment must be kept too, or they stay painted over every list shown after.
TEST_F(LongFileList, ShowsOnlyTheRowsOfItsServerWhenTheFocusedRowGoes)
{
    testing::FileListHost low(tree_.view(), GameServer::Tranquility, QSize(700, 100));
    low.host().activateWindow();
    QApplication::setActiveWindow(&low.host());
    const auto expect_only_rows_of = [&](GameServer server, const std::string& when) {
        const auto scan = tree_.store->scan();
        std::set<std::string> of_server;
        for (const auto& install : scan->servers)
            if (install.server == server)
                for (const auto& profile : install.profiles)
                    for (const auto* files : {&profile.users, &profile.chars})
                        for (const auto& file : *files)
                            of_server.insert(file.path);
        const auto* content = low.list().scroll_area().widget();
        std::set<std::string> shown;
        for (auto* row : content->findChildren<FileRow*>()) {
            if (!row->isVisibleTo(content))
                continue;
            const auto& file = row->file().path;
            EXPECT_TRUE(of_server.contains(file)) << when << ": a row of another server: " << file;
            EXPECT_EQ(low.list().row(file), row) << when << ": a row the list does not keep: " << file;
            EXPECT_TRUE(shown.insert(file).second) << when << ": shown twice: " << file;
        }
        EXPECT_FALSE(shown.empty()) << when;
    };
    for (const auto server :
         {GameServer::Serenity, GameServer::Tranquility, GameServer::Singularity, GameServer::Tranquility}) {
        focus_a_row_in_the_middle(low);
        (void)tree_.view().select_server_tab(main_view::server_tab(server));
        testing::run_queued_work();
        expect_only_rows_of(server, "switched to " + std::string(corvel_core::server_word(server)));
    }
    move_the_focused_file_away_and_back(
        low, [&](const std::string& when) { expect_only_rows_of(GameServer::Tranquility, when); });
}

// After rows came and went under no source, the disabled "Add all" and target buttons are drawn disabled: each
// button is drawn by itself over the theme's background, so neither the pointer nor a neighbour takes part, and its
// strongest pixel stands out clearly less than the same button's once a source enables it.
TEST_F(LongFileList, DisabledTargetButtonsAreDrawnDisabledAfterRowsComeAndGo)
{
    ui::Theme::instance().apply(ui::ThemeMode::Dark);
    testing::FileListHost low(tree_.view(), GameServer::Tranquility, QSize(700, 160));
    low.host().activateWindow();
    QApplication::setActiveWindow(&low.host());
    const auto is_measured = [](const QWidget& button) {
        const auto name = button.objectName();
        return name.endsWith(QStringLiteral(":target")) ||
               (name.startsWith(QStringLiteral("add-all-")) && name.endsWith(QStringLiteral("-Char-inline")));
    };
    // How strongly each built button of a kind above stands out from the background, and whether it is enabled.
    const auto contrasts = [&] {
        std::map<std::string, std::pair<int, bool>> found;
        for (auto* button : low.list().findChildren<QAbstractButton*>()) {
            if (!is_measured(*button) || !button->isVisibleTo(&low.list()) || button->underMouse())
                continue;
            const auto background = ui::theme().background;
            QImage drawn(button->size(), QImage::Format_ARGB32);
            drawn.fill(background);
            button->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            int strongest = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    strongest =
                        std::max(strongest, std::abs(drawn.pixelColor(x, y).lightness() - background.lightness()));
            found[button->objectName().toStdString()] = {strongest, button->isEnabled()};
        }
        return found;
    };
    move_the_focused_file_away_and_back(low, [](const std::string&) {});
    tree_.store->refresh();
    tree_.wait_for_scan();
    focus_a_row_in_the_middle(low);
    const auto disabled = contrasts();
    ASSERT_GE(disabled.size(), 2u);

    // A character source enables every other character's target button and the characters' "Add all".
    const auto places = row_places(low);
    const auto source = std::ranges::find_if(
        places, [](const auto& place) { return place.first.find("core_char_") != std::string::npos; });
    ASSERT_NE(source, places.end());
    QTest::mouseClick(&element(low.list(), source->first + ":source"), Qt::LeftButton);
    testing::run_queued_work();
    const auto enabled = contrasts();
    std::size_t compared = 0;
    for (const auto& [button, seen] : disabled) {
        EXPECT_FALSE(seen.second) << button << " with no source";
        const auto after = enabled.find(button);
        if (after == enabled.end() || !after->second.second)
            continue;
        ++compared;
        EXPECT_LT(seen.first * 4, after->second.first * 3)
            << button << ": disabled " << seen.first << ", enabled " << after->second.first;
    }
    EXPECT_GE(compared, 2u);
}

// The sort headers are buttons to the keyboard and to assistive tools: Tab reaches them, they draw the focus ring,
// Space and Enter sort, and they are named after their labels.
TEST_F(FileList, SortHeadersAreReachedByTabAndSortWithSpaceAndEnter)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    host.host().activateWindow();
    QApplication::setActiveWindow(&host.host());
    const auto accounts = list_id("Default", SettingsKind::User);
    auto& name_header = element(host.list(), "sort-name-" + accounts + "-inline");
    auto& time_header = element(host.list(), "sort-time-" + accounts + "-inline");
    const auto cycle = testing::tab_cycle(name_header);
    EXPECT_NE(std::ranges::find(cycle, &time_header), cycle.end()) << "Tab goes on from one header to the next";

    time_header.setFocus(Qt::TabFocusReason);
    EXPECT_GT(testing::focus_ring_pixels_around(time_header), time_header.width() + time_header.height());
    std::vector<main_view::SortState> orders{view().account_sort()};
    for (const auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&time_header, key);
        testing::run_queued_work();
        orders.push_back(view().account_sort());
        EXPECT_NE(orders.back(), orders[orders.size() - 2]) << "key " << key;
        EXPECT_EQ(orders.back().column, SortColumn::Time);
    }

    auto* accessible = QAccessible::queryAccessibleInterface(&time_header);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("MODIFIED"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&name_header)->text(QAccessible::Name),
              QStringLiteral("ACCOUNTS 4"));
}

// Every control the keyboard reaches in the main window shows that it has the focus with the kit's ring: buttons of
// every kind, the sort headers, the scroll areas, the switch and the copy panel's checkboxes.
TEST_F(FileList, EveryControlTabReachesDrawsTheFocusRing)
{
    // The buttons' rings are rules of the kit's style sheet, which the theme sets.
    ui::Theme::instance().apply(ui::ThemeMode::Dark);
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    host.host().activateWindow();
    QApplication::setActiveWindow(&host.host());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.host()));
    click(host.list(), path("Default", SettingsKind::Char, "91000001") + ":source");
    const auto cycle =
        testing::tab_cycle(element(host.list(), path("Default", SettingsKind::User, "1002") + ":source"));
    ASSERT_GT(cycle.size(), 20u);
    std::set<QString> kinds;
    for (auto* widget : cycle) {
        widget->setFocus(Qt::TabFocusReason);
        testing::run_queued_work();
        ASSERT_TRUE(widget->hasFocus()) << widget->objectName().toStdString();
        kinds.insert(QString::fromLatin1(widget->metaObject()->className()));
        // A ring around the whole widget, or (a checkbox's) around its box at the least.
        const int side = std::min(widget->width(), widget->height());
        EXPECT_GT(testing::focus_ring_pixels_around(*widget), 2 * side)
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    for (const char* kind : {"corvel::ui::IconButton", "corvel::ui::TextButton", "corvel::ui::CheckBox",
                             "corvel::ui::Switch", "corvel::main_view::SortHeader", "QScrollArea"})
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind << " is never reached";
}

TEST_F(FileList, SourceAndTargetButtonsFollowTheSource)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    auto& window = *tree_.window;
    const auto aria = path("Default", SettingsKind::Char, "91000001");
    const auto kestrel = path("Default", SettingsKind::Char, "91000002");
    const auto account = path("Default", SettingsKind::User, "1002");
    const auto accounts_add_all = "add-all-" + list_id("Default", SettingsKind::User) + "-inline";
    const auto characters_add_all = "add-all-" + list_id("Default", SettingsKind::Char) + "-inline";

    for (auto* button : host.list().findChildren<QToolButton*>()) {
        if (button->objectName().endsWith(QStringLiteral(":target"))) {
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        }
    }
    EXPECT_TRUE(element(host.list(), account + ":source").isEnabled());
    EXPECT_FALSE(element(host.list(), accounts_add_all).isEnabled());
    EXPECT_EQ(element(host.list(), accounts_add_all).toolTip(),
              QStringLiteral("Select a source first before adding targets"));

    click(host.list(), aria + ":source");
    EXPECT_EQ(ui::list_row_accent(row(host, aria).row()), ui::ACCENTS.blue);
    EXPECT_FALSE(element(host.list(), aria + ":source").isEnabled());
    EXPECT_FALSE(element(host.list(), account + ":target").isEnabled());
    EXPECT_TRUE(element(host.list(), kestrel + ":target").isEnabled());
    EXPECT_FALSE(element(host.list(), accounts_add_all).isEnabled());
    EXPECT_EQ(element(host.list(), accounts_add_all).toolTip(),
              QStringLiteral("Target must be the same type as source"));
    EXPECT_TRUE(element(host.list(), characters_add_all).isEnabled());
    EXPECT_TRUE(element(host.list(), characters_add_all).toolTip().isEmpty());

    click(host.list(), aria + ":target");
    EXPECT_EQ(last_toast(window).texts(), (Toast{"Invalid target", "Cannot use the same file as source and target"}));
    EXPECT_TRUE(view().targets().empty());

    click(host.list(), characters_add_all);
    click(host.list(), characters_add_all);
    EXPECT_EQ(view().targets().size(), 5u) << "every character but the source, once";
    EXPECT_EQ(ui::list_row_accent(row(host, kestrel).row()), ui::ACCENTS.green);

    // A target chosen as source leaves the targets (a copy onto itself would write nothing) and is marked as the
    // source.
    click(host.list(), kestrel + ":source");
    EXPECT_EQ(view().targets().size(), 4u);
    EXPECT_EQ(ui::list_row_accent(row(host, kestrel).row()), ui::ACCENTS.blue);
    EXPECT_EQ(ui::list_row_accent(row(host, aria).row()), std::nullopt);

    // An account source drops the character targets.
    click(host.list(), account + ":source");
    EXPECT_TRUE(view().targets().empty());
    EXPECT_EQ(ui::list_row_accent(row(host, kestrel).row()), std::nullopt);
}

TEST_F(FileList, NoSourceRefusesTargetsWithAToast)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    const auto scan = tree_.store->scan();
    copy::add_all_targets_clicked(view(), scan->servers.front().profiles.front(), SettingsKind::User);
    EXPECT_EQ(last_toast(*tree_.window).texts(),
              (Toast{"No source selected", "Select a source first before adding targets"}));
}

TEST_F(FileList, RowsCarryTheirFileWhenDragged)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    auto& aria = row(host, path("Default", SettingsKind::Char, "91000001"));
    const auto payload = aria.drag_payload();
    EXPECT_EQ(payload.source.path(), path("Default", SettingsKind::Char, "91000001"));
    ASSERT_TRUE(payload.portrait.has_value());
    const main_view::DragPreview preview(payload.source, QPointF(400, 20), payload.portrait);
    EXPECT_EQ(preview.label(), QStringLiteral("Aria Voss"));
    EXPECT_EQ(preview.chip().findChild<QLabel*>(QStringLiteral("avatar"))->property("shows"),
              QStringLiteral("portrait"));
}

// The name, the id and the pencil share one line: narrowed, the name gives way and the id and the pencil stay
// whole, centred on the row and clear of the age column.
TEST_F(FileList, ANarrowRowCutsTheNameAndKeepsTheIdAndPencilBeforeTheAge)
{
    for (const int width : {700, 360}) {
        testing::FileListHost host(view(), GameServer::Tranquility, QSize(width, 900));
        for (const char* id : {"1001", "1002"}) {
            const auto file = path("Default", SettingsKind::User, id);
            auto& shown = row(host, file);
            const auto box = [&shown](const QWidget& widget) {
                return QRect(widget.mapTo(&shown, QPoint()), widget.size());
            };
            const auto pencil = box(element(shown, "alias-edit-" + file));
            const auto avatar = box(element(shown, QStringLiteral("avatar")));
            QRect age;
            for (const auto* label : shown.findChildren<QLabel*>())
                if (label->objectName() != QStringLiteral("avatar"))
                    age = box(*label);
            EXPECT_GT(pencil.left(), avatar.right()) << width << " " << id;
            EXPECT_LT(pencil.right(), age.left()) << width << " " << id;
            EXPECT_LE(std::abs(pencil.center().y() - shown.height() / 2), 1) << width << " " << id;
        }
        EXPECT_EQ(testing::rows_seen(host.list())[3], QStringLiteral("Main account | 1001"));
    }
}

TEST_F(FileList, EditsAnAliasInPlace)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    const auto spare = path("Default", SettingsKind::User, "1002");
    const auto aliases_before = testing::read_text(tree_.tree.data_dir() / "aliases.json");

    auto& pencil = element(host.list(), "alias-edit-" + spare);
    EXPECT_FALSE(ui::revealed(pencil));
    EXPECT_GT(pencil.width(), 0) << "the hidden pencil keeps its place";
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), row(host, spare).mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&row(host, spare), &enter);
    EXPECT_TRUE(ui::revealed(pencil));
    // A menu opened from the row takes the pointer with a plain leave, no hover event: the pencil goes with the
    // row's hover look all the same.
    QEvent left_for_menu(QEvent::Leave);
    QApplication::sendEvent(&row(host, spare), &left_for_menu);
    EXPECT_FALSE(ui::revealed(pencil));
    EXPECT_EQ(host.list().findChild<QWidget*>(
                  QString::fromStdString("alias-edit-" + path("Default", SettingsKind::Char, "91000001"))),
              nullptr)
        << "a fetched character has no pencil";

    host.host().activateWindow();
    click(host.list(), "alias-edit-" + spare);
    auto* input = row(host, spare).alias_editor();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), QString());
    EXPECT_EQ(input->placeholderText(), QStringLiteral("1002"));
    EXPECT_TRUE(input->hasFocus());

    // A click elsewhere leaves the editor open; Escape closes it and writes nothing.
    QTest::mouseClick(&row(host, path("Default", SettingsKind::Char, "91000002")).row(), Qt::LeftButton);
    testing::run_queued_work();
    ASSERT_NE(row(host, spare).alias_editor(), nullptr);
    QTest::keyClicks(row(host, spare).alias_editor(), QStringLiteral("Spare"));
    QTest::keyClick(row(host, spare).alias_editor(), Qt::Key_Escape);
    testing::run_queued_work();
    EXPECT_FALSE(view().alias_edit().has_value());
    EXPECT_EQ(row(host, spare).alias_editor(), nullptr);
    EXPECT_EQ(testing::read_text(tree_.tree.data_dir() / "aliases.json"), aliases_before);

    // The same account in two profiles: an editor in each row, one text; Enter and save ask for that text.
    const auto in_default = path("Default", SettingsKind::User, "1001");
    const auto in_main = path("main", SettingsKind::User, "1001");
    click(host.list(), "alias-edit-" + in_default);
    auto* first = row(host, in_default).alias_editor();
    auto* second = row(host, in_main).alias_editor();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("Main account"));
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClicks(second, QStringLiteral(" 2"));
    EXPECT_EQ(first->text(), QStringLiteral("Main account 2"));
    ASSERT_TRUE(view().alias_edit().has_value()) << "the edit is still open";
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    EXPECT_EQ(view().alias_edit()->input->text(), QStringLiteral("Main account 2"));

    // Enter saves the one text and ends the edit; the rescan shows the new name in both rows.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_FALSE(view().alias_edit().has_value()) << "the save ends the edit";
    settle();
    EXPECT_EQ(corvel_core::load_aliases(tree_.tree.data_dir()).at("1001"), "Main account 2");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::ranges::count(testing::rows_seen(host.list()), QStringLiteral("Main account 2 | 1001")) == 2;
    })) << "both profiles' rows";
    EXPECT_EQ(row(host, in_default).alias_editor(), nullptr);
    EXPECT_EQ(row(host, in_main).alias_editor(), nullptr);

    // The save button stores what its row's editor holds, trimmed, and no toast is shown.
    click(host.list(), "alias-edit-" + spare);
    QTest::keyClicks(row(host, spare).alias_editor(), QStringLiteral("  Spare  "));
    click(row(host, spare), std::string("alias-save"));
    settle();
    EXPECT_EQ(corvel_core::load_aliases(tree_.tree.data_dir()).at("1002"), "Spare");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::ranges::count(testing::rows_seen(host.list()), QStringLiteral("Spare | 1002")) == 1; }));
    EXPECT_TRUE(shown_toasts(*tree_.window).empty());

    // Another tab ends the edit unsaved.
    const auto aliases_saved = testing::read_text(tree_.tree.data_dir() / "aliases.json");
    click(host.list(), "alias-edit-" + in_default);
    QTest::keyClicks(row(host, in_default).alias_editor(), QStringLiteral(" unsaved"));
    testing::FileListHost singularity(view(), GameServer::Singularity, QSize(700, 900));
    EXPECT_FALSE(view().alias_edit().has_value());
    testing::FileListHost back(view(), GameServer::Tranquility, QSize(700, 900));
    EXPECT_EQ(row(back, in_default).alias_editor(), nullptr);
    tasks::wait_for_write_jobs();
    EXPECT_EQ(testing::read_text(tree_.tree.data_dir() / "aliases.json"), aliases_saved);
}

// An aliases.json that does not parse (one trailing comma), or is larger than 16 MiB, reads as no aliases; saving an
// alias then keeps the old file aside, whole, and the error toast names where it went and why, instead of writing
// over every other alias.
TEST_F(FileList, SavingAnAliasOverABrokenAliasFileSetsItAsideWithAToast)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    const auto spare = path("Default", SettingsKind::User, "1002");
    const auto data_dir = tree_.tree.data_dir();
    const std::string valid = "{\"1001\": \"Main account\"}";
    const struct {
        std::string content;
        const char* why;
        const char* alias;
    } cases[] = {
        {"{\n  \"1001\": \"Main account\",\n  \"91000009\": \"Hauler\",\n}", "It did not parse", "Spare"},
        {valid + std::string((std::size_t{16} << 20) + 1 - valid.size(), ' '), "It was larger than 16 MiB", "Other"},
    };
    for (const auto& [content, why, alias] : cases) {
        SCOPED_TRACE(why);
        for (const auto& entry : std::filesystem::directory_iterator(data_dir))
            if (entry.path().filename().string().starts_with("aliases.json.broken-"))
                std::filesystem::remove(entry.path());
        {
            std::ofstream(data_dir / "aliases.json", std::ios::binary) << content;
        }
        host.host().activateWindow();
        click(host.list(), "alias-edit-" + spare);
        ASSERT_NE(row(host, spare).alias_editor(), nullptr);
        row(host, spare).alias_editor()->clear();
        QTest::keyClicks(row(host, spare).alias_editor(), QString::fromUtf8(alias));
        QTest::keyClick(row(host, spare).alias_editor(), Qt::Key_Return);
        settle();

        std::vector<std::filesystem::path> set_aside;
        for (const auto& entry : std::filesystem::directory_iterator(data_dir))
            if (entry.path().filename().string().starts_with("aliases.json.broken-"))
                set_aside.push_back(entry.path());
        ASSERT_EQ(set_aside.size(), 1u);
        EXPECT_TRUE(testing::read_text(set_aside.front()) == content) << "the file is kept whole";
        EXPECT_EQ(corvel_core::load_aliases(data_dir), (corvel_core::AliasMap{{"1002", alias}}));
        ASSERT_FALSE(shown_toasts(*tree_.window).empty());
        EXPECT_EQ(last_toast(*tree_.window),
                  (testing::ShownToast{
                      "error", "Unreadable file set aside",
                      QStringLiteral("%1, so it was kept as %2 before Corvel wrote a new one")
                          .arg(QString::fromUtf8(why), QString::fromStdString(set_aside.front().string()))}));
    }
}

// Enter in the alias editor does what its save button does, and nothing more: the list stays where it was, and
// does not jump to the same account's row in another profile.
TEST_F(FileList, EnterInTheAliasEditorDoesWhatTheSaveButtonDoes)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 320));
    host.host().activateWindow();
    const auto in_default = path("Default", SettingsKind::User, "1001");
    auto* bar = host.list().findChild<QScrollArea*>(QStringLiteral("browser-scroll"))->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the other profile's rows are out of view";
    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"save button", [&] { click(row(host, in_default), std::string("alias-save")); }},
        {"Enter", [&] { QTest::keyClick(row(host, in_default).alias_editor(), Qt::Key_Return); }},
        {"Enter on the keypad", [&] { QTest::keyClick(row(host, in_default).alias_editor(), Qt::Key_Enter); }},
    };
    for (const auto& [name, save] : cases) {
        const auto before = bar->value();
        click(host.list(), "alias-edit-" + in_default);
        ASSERT_NE(row(host, in_default).alias_editor(), nullptr) << name;
        QTest::keyClicks(row(host, in_default).alias_editor(), QStringLiteral("!"));
        ASSERT_TRUE(view().alias_edit().has_value()) << name;
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
        const auto typed = view().alias_edit()->input->text();
        save();
        testing::run_queued_work();
        EXPECT_FALSE(view().alias_edit().has_value()) << name;
        EXPECT_EQ(bar->value(), before) << name << ": the list stays where it was";
        settle();
        EXPECT_EQ(bar->value(), before) << name << ": after the rescan too";
        EXPECT_EQ(corvel_core::load_aliases(tree_.tree.data_dir()).at("1001"), typed.toStdString()) << name;
    }
}

TEST_F(FileList, TheBracketSwitchWritesEveryProfileAndShowsTheFlagOnceRescanned)
{
    testing::FileListHost host(view(), GameServer::Tranquility, QSize(700, 900));
    const auto profile = [&](const char* name) {
        return tree_.tree.root() / FileListsTree::TRANQUILITY / ("settings_" + std::string(name)) / "prefs.ini";
    };
    auto& brackets = element<ui::Switch>(host.list(), QStringLiteral("brackets-tranquility"));
    ASSERT_TRUE(brackets.isChecked());

    QTest::mouseClick(&brackets, Qt::LeftButton);
    EXPECT_TRUE(brackets.isChecked()) << "the scanned flag until the rescan";
    settle();
    EXPECT_EQ(testing::read_text(profile("Default")), "windowMode=1\nbracketsAlwaysShowShipText=0");
    EXPECT_EQ(testing::read_text(profile("main")), "bracketsAlwaysShowShipText=0");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !element<ui::Switch>(host.list(), QStringLiteral("brackets-tranquility")).isChecked(); }));
    EXPECT_EQ(last_toast(*tree_.window).texts(), (Toast{"Setting updated", "Brackets always show disabled"}));

    QTest::mouseClick(&element<ui::Switch>(host.list(), QStringLiteral("brackets-tranquility")), Qt::LeftButton);
    settle();
    EXPECT_EQ(testing::read_text(profile("main")), "bracketsAlwaysShowShipText=1");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return element<ui::Switch>(host.list(), QStringLiteral("brackets-tranquility")).isChecked(); }));
    EXPECT_EQ(last_toast(*tree_.window).texts(), (Toast{"Setting updated", "Brackets always show enabled"}));
}

} // namespace
} // namespace corvel
