#pragma once

// The `main` of a bench that times widgets: offscreen, the kit in the dark theme, and the benchmarks run inside the
// event loop, as in the running program (only there does Qt re-polish widgets on a new style or lay out a shown one).

#include "ui/theme.hpp"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

namespace corvel_bench {

// `after` runs once the benchmarks have, while the application still exists: what they shared ends there.
inline int run_benchmarks_in_event_loop(int argc, char** argv, std::function<void()> after = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    corvel::ui::init_kit();
    corvel::ui::Theme::instance().apply(corvel::ui::ThemeMode::Dark);
    benchmark::Initialize(&argc, argv);
    QTimer::singleShot(0, [&after] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (after)
            after();
        QApplication::quit();
    });
    return QApplication::exec();
}

} // namespace corvel_bench
