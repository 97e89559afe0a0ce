// The formation editor's 3-D view: one frame of the scanner drawing and one probe pick, as every paint and every
// pointer move over the view does them. Runs offscreen.
#include "formation_editor/scanner_painter.hpp"
#include "formation_editor/scanner_projection.hpp"
#include "ui/theme.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace corvel::formation_editor;

// Eight probes spread over some 20 km, their launch centre off the origin, as a hand-made formation would be.
Formation eight_probes()
{
    return {"Sweep",
            {{18, 2, 20, 32},
             {-6, -1.5, 14, 4},
             {12, 6, -8, 32},
             {4, -4, 4, 2},
             {22, 0, 2, 32},
             {-10, 3, -12, 32},
             {8, 9, 16, 32},
             {2, -7, -3, 32}}};
}

const ViewBounds CANVAS{0, 0, 800, 600};

// One full frame at 800 × 600: grid, axes, launch centre and eight probes, one selected and one hovered (two rings
// and two labels).
void BM_PaintScannerFrame(benchmark::State& state)
{
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    const ScannerPaintInput input{
        1, 2, eight_probes(), QStringLiteral("launch center"), std::make_shared<ViewBounds>(), ViewCamera{}};
    // The background is the view's own; each frame draws over the last.
    image.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&image);
        paint_scanner(painter, CANVAS, input);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["probes"] = 8;
}
BENCHMARK(BM_PaintScannerFrame)->Unit(benchmark::kMillisecond);

// The probe under the pointer among eight, projection included, as a hover does it.
void BM_PickProbe(benchmark::State& state)
{
    const auto probes = eight_probes().probes;
    float x = 300;
    for (auto _ : state) {
        x = x > 500 ? 300 : x + 1.5f;
        const auto projection = make_projection(CANVAS, ViewCamera{}, probes);
        benchmark::DoNotOptimize(pick_probe(projection, probes, x, 280));
    }
}
BENCHMARK(BM_PickProbe)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    corvel::ui::init_kit();
    corvel::ui::Theme::instance().apply(corvel::ui::ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
