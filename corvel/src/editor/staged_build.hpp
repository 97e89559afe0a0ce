#pragma once

#include "tasks/freed_memory.hpp"

#include <QObject>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace corvel::editor {

// Builds the parts of a view after its first frame, one part per turn of the event loop: the window shows at once
// with what it holds already (an editor's loading face), and no part holds the event loop for long. Each part
// polishes what it built, so showing them costs only their layout and paint. No memory is handed back meanwhile.
class StagedBuild final : public QObject {
    Q_OBJECT

public:
    using Part = std::function<void()>;

    // Builds `parts` in order, starting in the turn after the first paint of the window that shows `shown` (which
    // owns the build). A window the system never paints builds nothing until it does: nobody sees it meanwhile.
    StagedBuild(QWidget& shown, std::vector<Part> parts);
    ~StagedBuild() override;

    // Builds nothing before release() either, however early the frame: for parts that build from what a read
    // brings.
    void hold() { held_ = true; }
    void release();

    bool finished() const { return next_ == parts_.size(); }

signals:
    // The last part is built.
    void built();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void build_next();

    std::vector<Part> parts_;
    std::size_t next_ = 0;
    bool painted_ = false;
    bool held_ = false;
    bool started_ = false;
    std::unique_ptr<tasks::MemoryHandBack::ViewBuilding> building_;
};

} // namespace corvel::editor
