#pragma once

#include "tasks/freed_memory.hpp"

#include <QObject>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace corvel::tasks {

// Builds the parts of a view after its first frame, one part per turn of the event loop: the window shows at once
// with what it holds already (the main window's title bar, an editor's loading face), and no part holds the event
// loop for long. Each part polishes what it built, so showing them costs only their layout and paint. No memory is
// handed back meanwhile.
class StagedBuild final : public QObject {
    Q_OBJECT

public:
    using Part = std::function<void()>;

    // How long after it is made a build starts when the system has not painted its window by then (covered, on
    // another desktop, or a system that paints only what is exposed): the view is whole when it comes into sight.
    static constexpr std::chrono::milliseconds AT_THE_LATEST{500};

    // Builds `parts` in order, starting in the turn after the first paint of the window that shows `shown` (which
    // owns the build), or `at_the_latest` after now, whichever comes first.
    StagedBuild(QWidget& shown, std::vector<Part> parts, std::chrono::milliseconds at_the_latest = AT_THE_LATEST);
    ~StagedBuild() override;

    // Builds nothing before release() either, however early the frame or late the paint: for parts that build
    // from what a read brings.
    void hold() { held_ = true; }
    void release();

    bool finished() const { return next_ == parts_.size(); }

signals:
    // The last part is built.
    void built();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop_waiting_for_paint();
    void start();
    void build_next();

    std::vector<Part> parts_;
    std::size_t next_ = 0;
    // The first paint came, or the wait for it is over.
    bool painted_ = false;
    bool held_ = false;
    bool started_ = false;
    std::unique_ptr<tasks::MemoryHandBack::ViewBuilding> building_;
};

} // namespace corvel::tasks
