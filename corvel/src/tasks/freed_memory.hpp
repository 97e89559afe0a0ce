#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>

namespace corvel::tasks {

// Hands what the heaps keep free back to the system once work has gone quiet: asked for at the end of every burst
// of background jobs and whenever an editor or dialog is gone, it runs once no job has run, no view has been built
// and nothing has asked again for a quiet while, on a worker and never on the UI thread. Handing back takes a tenth
// of a second of madvise on a busy heap, whose TLB flushes stall every thread of the process: so never beside a job
// or a view being built, and once for a whole burst instead of once a job.
class MemoryHandBack final : public QObject {
    Q_OBJECT

public:
    // How long work must have been quiet before memory is handed back.
    static constexpr std::chrono::milliseconds QUIET{1000};

    // The program's one hand-back, giving back the library's heaps; made on first use, living on the UI thread.
    static MemoryHandBack& instance();

    // While one lives a view is being built: no hand-back starts, and the quiet while begins again at its end.
    class ViewBuilding {
    public:
        ViewBuilding();
        ~ViewBuilding();
        ViewBuilding(const ViewBuilding&) = delete;
        ViewBuilding& operator=(const ViewBuilding&) = delete;
    };

    // A background job begins or ends (any thread); the last one's end asks for a hand-back.
    void job_started();
    void job_ended();
    // Asks for a hand-back (any thread): it waits for the quiet while, which every new ask starts again.
    void request();

    // For tests: what a hand-back does (the previous action is returned), and the end of the quiet while, which
    // starts the hand-back when one is asked for and nothing runs. The quiet while's own timer can be held off.
    std::function<void()> replace_action(std::function<void()> action);
    void set_timer_held(bool held);
    void quiet_while_ended();

private:
    MemoryHandBack();
    void ask_on_ui_thread();
    void restart_quiet_while();
    void hand_back_ended();

    std::function<void()> action_;
    QTimer quiet_;
    std::atomic<int> running_jobs_{0};
    int views_building_ = 0;
    bool asked_ = false;
    bool handing_back_ = false;
    bool timer_held_ = false;
};

// Asks for a hand-back once `window` is gone: an editor's file and a dialog's widgets are freed on the UI thread.
void give_back_memory_once_gone(QObject& window);

} // namespace corvel::tasks
