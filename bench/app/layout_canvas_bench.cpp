// The layout editor's canvas on a big layout: one full repaint, and one drag step snapping against every other
// window. Runs offscreen.
#include "editor/editor_face.hpp"
#include "layout_editor/layout_canvas.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/open_layout_editor.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "ui/theme.hpp"

#include <corvel_core/sections/window_layout.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using corvel::layout_editor::LayoutEditor;
using corvel_core::Json;

// Builds one editor window on a generated settings file and measures three things: painting the
// canvas with its child widgets, painting it without them, and moving a window by pointer. The
// benchmarks share the editor that the first of them to run creates, so what one does to the
// document, such as selecting a window, carries over to the next. Creating it processes Qt events
// by hand, because the program never enters the event loop, and needs the QApplication that main
// constructs first.
constexpr int WINDOWS = 300;

// 300 open windows with geometry on 1920 × 1080, spread over the screen in overlapping rows.
Json big_layout()
{
    // Both settings have the same shape, a pair with the value second, so one helper wraps the
    // geometry map and the open flags.
    const auto entry = [](Json value) { return Json{{"tuple", Json::array({"long:5", std::move(value)})}}; };
    Json geometry = Json::object();
    Json open = Json::object();
    for (int i = 0; i < WINDOWS; ++i) {
        const auto key = "bytes:window" + std::to_string(i) + "Wnd";
        // Twenty windows to a row, 90 apart across and 70 down, so neighbours overlap at 240 by
        // 180. Window 150 lands in column 10 of row 7, at 948, 490.
        geometry[key] = Json{{"tuple", Json::array({48 + (i % 20) * 90, (i / 20) * 70, 240, 180, 1920, 1080})}};
        open[key] = true;
    }
    return Json{
        {"bytes:windows", {{"bytes:windowSizesAndPositions_1", entry(geometry)}, {"bytes:openWindows", entry(open)}}}};
}

struct Editor {
    corvel_core::testing::SettingsTree tree;
    std::unique_ptr<corvel::store::Store> store;
    LayoutEditor* editor = nullptr;
};

Editor& editor()
{
    // Built on the first call and never deleted, so no destructor of the store or the editor runs
    // at exit, when main's QApplication is already gone.
    static Editor* shared = [] {
        auto* made = new Editor;
        const auto path =
            made->tree.add_file("tq", "Default", corvel_core::SettingsKind::Char, "90000001", big_layout());
        corvel_core::Config config;
        config.custom_eve_path = made->tree.root().string();
        made->store = std::make_unique<corvel::store::Store>(
            made->tree.data_dir(), config,
            corvel::store::StoreJobs{
                [](const corvel_core::AppPaths&) -> corvel_core::Result<corvel_core::ScanResult> {
                    // The scan can stay empty because the file is opened by its path below; the
                    // character lookup likewise answers with an empty map.
                    return corvel_core::ScanResult{};
                },
                [](const std::vector<std::int64_t>&) { return std::map<std::int64_t, corvel_core::CharacterInfo>{}; }});
        corvel::store::set_global_store(*made->store);
        corvel::layout_editor::open_layout_editor(*made->store, path, "90000001");
        made->editor = made->store->editor_window(path.string())->findChild<LayoutEditor*>();
        // Waits for both the document to leave its loading state and the face to be built;
        // measuring sooner would time an unfinished editor.
        while (made->editor->document().load_state().kind == corvel::dialogs::LoadState::Kind::Loading ||
               !made->editor->face().built())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
        return made;
    }();
    return *shared;
}

// The selected window's centre in window coordinates, where a drag starts.
corvel::layout_editor::PointF press_point(const LayoutEditor& editor, const std::string& id)
{
    const auto rect = editor.canvas().window_rect(id);
    if (!rect)
        throw std::runtime_error("no window " + id + " on the canvas");
    const auto at = editor.canvas().mapTo(editor.window(), rect->center());
    return {static_cast<float>(at.x()), static_cast<float>(at.y())};
}

// One full repaint of the canvas with its overlays, 300 windows, one selected (handles and size line).
void BM_CanvasRepaint(benchmark::State& state)
{
    auto& shared = editor();
    auto& canvas = shared.editor->canvas();
    shared.editor->document().select_window("bytes:window150Wnd", true);
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        canvas.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["windows"] = WINDOWS;
}
BENCHMARK(BM_CanvasRepaint)->Unit(benchmark::kMillisecond);

// The canvas alone, without the toolbar and hint drawn over it.
void BM_CanvasWithoutOverlays(benchmark::State& state)
{
    auto& shared = editor();
    auto& canvas = shared.editor->canvas();
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The flags leave out DrawChildren, which render includes by default, so the canvas's
        // child widgets are not painted.
        canvas.render(&image, {}, {}, QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CanvasWithoutOverlays)->Unit(benchmark::kMillisecond);

// One pointer move of a drag: delta, snap lines of the 299 other windows, offsets, limits, and the apply.
void BM_DragStep(benchmark::State& state)
{
    auto& shared = editor();
    auto& editor = *shared.editor;
    const std::string id = "bytes:window150Wnd";
    const auto start = press_point(editor, id);
    editor.document().begin_window_drag(id, {}, start);
    float offset = 0;
    for (auto _ : state) {
        // The offset climbs by 3.5 up to 42, then restarts at 0. The pointer thus stays within 42
        // across and 21 down of the press, however many iterations run, and no two moves in a row
        // are equal.
        offset = offset > 40 ? 0 : offset + 3.5f;
        editor.document().on_pointer_move({start.x + offset, start.y + offset * 0.5f});
    }
    // Ends the drag outside the timed loop, so the shared document is not left in the middle of
    // one.
    editor.document().on_pointer_release();
    state.counters["others"] = WINDOWS - 1;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this while constructing QApplication, so it has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    corvel::ui::init_kit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
