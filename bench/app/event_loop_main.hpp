#pragma once

// The `main` of a bench that times widgets: offscreen, the kit in the dark theme, and the benchmarks run inside the
// event loop, as in the running program (only there does Qt re-polish widgets on a new style or lay out a shown one).

#include "ui/theme.hpp"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace corvel_bench {

inline int run_benchmarks_in_event_loop(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    corvel::ui::init_kit();
    corvel::ui::Theme::instance().apply(corvel::ui::ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    QTimer::singleShot(0, [] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        QApplication::quit();
    });
    return QApplication::exec();
}

} // namespace corvel_bench
