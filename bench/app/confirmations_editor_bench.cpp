// Opening the confirmations editor on an account file with 300 suppressed dialogs, as the account row's
// "Confirmations" does with the file's set in hand: the editor shown over a 1200 × 800 window with its loading face,
// the entries localised on a worker, the chips and the list built after that frame, up to the end of the first paint
// with the list filled. Runs offscreen, inside the event loop.
#include "confirmations/confirmation_entries.hpp"
#include "confirmations/confirmations_dialog.hpp"
#include "editor/load_faces.hpp"
#include "event_loop_main.hpp"
#include "ui/theme.hpp"

#include <corvel_core/sections/catalog.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <string>

namespace {

namespace confirmations = corvel::confirmations;

// Notes the first paint of any widget of `window` once the window shows its content.
class FilledPaint final : public QObject {
public:
    explicit FilledPaint(const QWidget* window)
        : window_(window), faces_(window->findChild<corvel::editor::LoadFaces*>())
    {
        qApp->installEventFilter(this);
    }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = event->type() == QEvent::Paint ? qobject_cast<const QWidget*>(watched) : nullptr;
        if (widget != nullptr && widget->window() == window_ && faces_->content_shown())
            painted_ = true;
        return false;
    }

private:
    const QWidget* window_;
    const corvel::editor::LoadFaces* faces_;
    bool painted_ = false;
};

void BM_OpenConfirmationsEditor(benchmark::State& state)
{
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    const auto catalog = corvel_core::bundled_confirmation_catalog();
    // Every dialog of the catalog (about 170), then keys it does not know (listed as well), up to the count.
    std::set<std::string> loaded;
    for (const auto& dialog : *catalog)
        if (loaded.size() < static_cast<std::size_t>(state.range(0)))
            loaded.insert(dialog.key);
    for (int i = 0; loaded.size() < static_cast<std::size_t>(state.range(0)); ++i)
        loaded.insert("UnknownDialog" + std::to_string(i));
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        auto* dialog = new confirmations::ConfirmationsDialog(
            window, QStringLiteral("Account"), "core_user_1.dat",
            [&catalog, &loaded]() -> corvel_core::Result<confirmations::ListedConfirmations> {
                return confirmations::ListedConfirmations{loaded,
                                                          confirmations::localized_entries(*catalog, loaded, "en")};
            },
            {});
        const FilledPaint paint(dialog);
        dialog->open();
        while (!paint.painted())
            QApplication::processEvents();
        // The rest of the events the first frame posted (the paint itself ends in them).
        QApplication::processEvents();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        state.SetIterationTime(took.count());
        state.PauseTiming();
        delete dialog;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["catalog"] = static_cast<double>(catalog->size());
    state.counters["suppressed"] = static_cast<double>(loaded.size());
}
BENCHMARK(BM_OpenConfirmationsEditor)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return corvel_bench::run_benchmarks_in_event_loop(argc, argv);
}
