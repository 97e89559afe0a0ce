// Opening the two editors and the confirmations dialog as the row menus do, from the call to the filled window: the
// layout editor on a character file of 300 windows, the formation editor on an account file of 200 formations, the
// confirmations dialog on an account file of 300 suppressed dialogs (every dialog of the catalog, about 170, then
// keys it does not know). Every iteration first opens an empty window the same way (an
// empty editor window; an empty dialog over the main window) and then the editor, so each figure has its anchor from
// the same moment of the machine. Reported per opening: the wall time to the filled window (the iteration's time), to
// the first frame, the process's CPU time (every thread) and the ratios to the anchor. Offscreen, inside the event
// loop.
#include "confirmations/open_confirmations.hpp"
#include "dialogs/load_faces.hpp"
#include "dialogs/modal_dialog.hpp"
#include "editor/editor_face.hpp"
#include "editor/editor_window.hpp"
#include "event_loop_main.hpp"
#include "formation_editor/formation_document.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/open_formation_editor.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/open_layout_editor.hpp"
#include "main_view/main_view.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/settings/scan.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"
#include "corvel/tests/testing/layout_files.hpp"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double process_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Notes the paints of the widgets of one window: the first, and the first once the window counts as filled.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(std::function<bool()> filled) : filled_(std::move(filled)) { qApp->installEventFilter(this); }
    void watch(std::function<const QWidget*()> window) { window_ = std::move(window); }
    bool painted() const { return painted_; }
    bool painted_filled() const { return painted_filled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = event->type() == QEvent::Paint ? qobject_cast<const QWidget*>(watched) : nullptr;
        if (widget != nullptr && window_ && widget->window() == window_()) {
            painted_ = true;
            painted_filled_ = painted_filled_ || filled_();
        }
        return false;
    }

private:
    std::function<bool()> filled_;
    std::function<const QWidget*()> window_;
    bool painted_ = false;
    bool painted_filled_ = false;
};

struct Opening {
    double frame_ms = 0;
    double filled_ms = 0;
    double cpu_ms = 0;
};

// Times `open` (which returns the window it opened, or one the opened window is found from by `shown`) to the first
// paint of the shown window once `filled` holds, then closes it with `close`.
Opening time_opening(
    const std::function<QWidget*()>& open, const std::function<bool(QWidget&)>& filled,
    const std::function<void(QWidget&)>& close,
    const std::function<const QWidget*(const QWidget&)>& shown = [](const QWidget& window) { return &window; })
{
    Opening opening;
    QWidget* window = nullptr;
    PaintWatch paints([&] { return window != nullptr && filled(*window); });
    const auto started = Clock::now();
    const double cpu = process_cpu_ms();
    window = open();
    paints.watch([&] { return shown(*window); });
    while (!paints.painted())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    opening.frame_ms = ms_since(started);
    while (!paints.painted_filled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The rest of the events the frame posted (the paint itself ends in them).
    QApplication::processEvents();
    opening.filled_ms = ms_since(started);
    opening.cpu_ms = process_cpu_ms() - cpu;
    close(*window);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opening;
}

// Runs the anchor and the opening once an iteration and reports both and their ratios.
void run_pairs(benchmark::State& state, const std::function<Opening()>& anchor, const std::function<Opening()>& open)
{
    Opening anchors;
    Opening openings;
    double iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto empty = anchor();
        state.ResumeTiming();
        const auto opened = open();
        state.SetIterationTime(opened.filled_ms / 1e3);
        anchors.frame_ms += empty.frame_ms;
        anchors.filled_ms += empty.filled_ms;
        anchors.cpu_ms += empty.cpu_ms;
        openings.frame_ms += opened.frame_ms;
        openings.filled_ms += opened.filled_ms;
        openings.cpu_ms += opened.cpu_ms;
        ++iterations;
    }
    state.counters["frame_ms"] = openings.frame_ms / iterations;
    state.counters["filled_ms"] = openings.filled_ms / iterations;
    state.counters["cpu_ms"] = openings.cpu_ms / iterations;
    state.counters["empty_ms"] = anchors.filled_ms / iterations;
    state.counters["empty_cpu_ms"] = anchors.cpu_ms / iterations;
    state.counters["ratio"] = openings.filled_ms / anchors.filled_ms;
    state.counters["cpu_ratio"] = openings.cpu_ms / anchors.cpu_ms;
}

// A settings root with the three files, a Store over it (scanned once, fetching no names) published as the global
// Store, and a shown window the confirmations dialog opens over.
struct Session {
    corvel_core::testing::SettingsTree tree;
    std::unique_ptr<corvel::store::Store> store;
    std::filesystem::path layout;
    std::filesystem::path formations;
    std::filesystem::path confirmations;
    std::unique_ptr<QWidget> main_window;
    corvel::main_view::MainView* view = nullptr;
};

std::vector<corvel::testing::WindowSpec> many_windows(int count)
{
    std::vector<corvel::testing::WindowSpec> windows;
    windows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        windows.push_back(
            corvel::testing::placed("window" + std::to_string(i) + "Wnd", 48 + (i % 20) * 90, (i / 20) * 70, 240, 180));
    return windows;
}

std::vector<corvel_core::StoredFormation> many_formations(int count)
{
    std::vector<corvel_core::StoredFormation> formations;
    formations.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        corvel_core::StoredFormation formation{"Formation " + std::to_string(i), {}, i};
        for (int p = 0; p < 1 + i % 8; ++p)
            formation.probes.push_back({1e9 * p, 0, 1e9 * (i % 5), 4.787e12});
        formations.push_back(std::move(formation));
    }
    return formations;
}

// The one Session of the run, made by the first bench that asks and ended with the run (its settings root goes).
std::unique_ptr<Session>& session_slot()
{
    static std::unique_ptr<Session> shared;
    return shared;
}

Session& session()
{
    auto& shared = session_slot();
    if (!shared) {
        shared = std::make_unique<Session>();
        auto* made = shared.get();
        made->layout = made->tree.add_file("c_ccp_eve_tq_tranquility", "Default", corvel_core::SettingsKind::Char,
                                           "90000001", corvel::testing::layout_settings(many_windows(300)));
        made->formations = made->tree.add_file(
            "c_ccp_eve_tq_tranquility", "Default", corvel_core::SettingsKind::User, "101",
            corvel_core::testing::with_formations(corvel_core::testing::sample_settings(), many_formations(200)));
        // Every dialog of the catalog (about 170), then keys it does not know (listed as well), up to 300.
        auto with_suppressed = corvel_core::testing::sample_settings();
        auto& section = with_suppressed["bytes:suppress"] = corvel_core::Json::object();
        std::set<std::string> suppressed;
        for (const auto& dialog : *corvel_core::bundled_confirmation_catalog())
            suppressed.insert(dialog.key);
        for (int i = 0; suppressed.size() < 300; ++i)
            suppressed.insert("UnknownDialog" + std::to_string(i));
        for (const auto& dialog : suppressed)
            section["bytes:suppress." + dialog] = corvel_core::Json{{"tuple", corvel_core::Json::array({"long:5", 1})}};
        made->confirmations = made->tree.add_file("c_ccp_eve_tq_tranquility", "Default",
                                                  corvel_core::SettingsKind::User, "102", with_suppressed);
        corvel_core::Config config;
        config.custom_eve_path = made->tree.root().string();
        config.auto_backup = false;
        made->store = std::make_unique<corvel::store::Store>(
            made->tree.data_dir(), config,
            corvel::store::StoreJobs{
                [](const corvel_core::AppPaths& paths) { return corvel_core::scan_settings(paths); },
                [](const std::vector<std::int64_t>&) { return std::map<std::int64_t, corvel_core::CharacterInfo>{}; }});
        corvel::store::set_global_store(*made->store);
        while (made->store->loading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        made->main_window = std::make_unique<QWidget>();
        made->main_window->resize(1200, 800);
        auto* column = new QVBoxLayout(made->main_window.get());
        made->view = new corvel::main_view::MainView({}, made->main_window.get());
        column->addWidget(made->view);
        made->main_window->show();
        QApplication::processEvents();
    }
    return *shared;
}

template <class Editor> bool editor_filled(QWidget& window)
{
    const auto* editor = window.findChild<Editor*>();
    return editor != nullptr && editor->face().built() &&
           editor->document().load_state().kind == corvel::dialogs::LoadState::Kind::Loaded;
}

void close_window(QWidget& window)
{
    window.close();
}

// An empty editor window of `size`, opened through the Store as an editor's is.
Opening open_empty_editor_window(QSize size, QSize minimum, const char* icon)
{
    auto& store = *session().store;
    return time_opening(
        [&] {
            return &corvel::editor::open_editor_window(store, "empty-window", [&] {
                auto* window = new corvel::editor::EditorWindow(size, minimum, icon);
                window->set_content(new QWidget);
                return window;
            });
        },
        [](QWidget&) { return true; }, close_window);
}

void BM_OpenLayoutEditor(benchmark::State& state)
{
    auto& shared = session();
    run_pairs(
        state, [] { return open_empty_editor_window(QSize(1360, 820), QSize(1040, 600), "icons/panels-top-left.svg"); },
        [&] {
            return time_opening(
                [&] {
                    corvel::layout_editor::open_layout_editor(*shared.store, shared.layout.string(), "90000001");
                    return shared.store->editor_window(shared.layout.string());
                },
                editor_filled<corvel::layout_editor::LayoutEditor>, close_window);
        });
    state.counters["windows"] = 300;
}
BENCHMARK(BM_OpenLayoutEditor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenFormationEditor(benchmark::State& state)
{
    auto& shared = session();
    run_pairs(
        state, [] { return open_empty_editor_window(QSize(1280, 800), QSize(1040, 640), "icons/radar.svg"); },
        [&] {
            return time_opening(
                [&] {
                    return corvel::formation_editor::open_formation_editor(*shared.store, shared.formations.string(),
                                                                           "Alt")
                        .window();
                },
                editor_filled<corvel::formation_editor::FormationEditor>, close_window);
        });
    state.counters["formations"] = 200;
}
BENCHMARK(BM_OpenFormationEditor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The dialog a job's end opens over the main window, found once it is there.
QDialog* open_dialog_of(const QWidget& main_window)
{
    for (auto* dialog : main_window.findChildren<QDialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

void BM_OpenConfirmationsDialog(benchmark::State& state)
{
    auto& shared = session();
    corvel_core::SettingsFile file;
    file.path = shared.confirmations.string();
    file.id = "102";
    file.display_name = "102";
    // The dialog opens in the call; it is filled once its file is read and its chips and list are built.
    const auto open_over_main_window = [&](const std::function<void()>& open) {
        QWidget* host = shared.main_window.get();
        return time_opening(
            [&] {
                open();
                return host;
            },
            [host](QWidget&) {
                auto* dialog = open_dialog_of(*host);
                // The anchor's empty dialog has no faces: it is filled once it shows.
                const auto* faces = dialog != nullptr ? dialog->findChild<corvel::dialogs::LoadFaces*>() : nullptr;
                return dialog != nullptr && (faces == nullptr || faces->content_shown());
            },
            [host](QWidget&) {
                if (auto* dialog = open_dialog_of(*host))
                    delete dialog;
            },
            [host](const QWidget&) -> const QWidget* { return open_dialog_of(*host); });
    };
    run_pairs(
        state,
        [&] {
            return open_over_main_window([&] {
                auto* dialog = new QDialog(shared.view->window());
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                corvel::dialogs::make_modal_dialog(*dialog, QStringLiteral("Empty"), 900);
                dialog->open();
            });
        },
        [&] { return open_over_main_window([&] { corvel::confirmations::open_confirmations(*shared.view, file); }); });
    state.counters["suppressed"] = 300;
}
BENCHMARK(BM_OpenConfirmationsDialog)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return corvel_bench::run_benchmarks_in_event_loop(argc, argv, [] { session_slot().reset(); });
}
