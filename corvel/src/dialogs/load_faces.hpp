#pragma once

#include "dialogs/load_state.hpp"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QStackedLayout;

namespace corvel::tasks {
class StagedBuild;
}

namespace corvel::dialogs {

class LoadFailedFace;

// What a view's faces are made of, fixed when they are built.
struct LoadFacesSpec {
    // The loading face's text and the failure face's title.
    std::string loading_key;
    std::string failed_title_key;
    // The view itself, filled by `parts` (each builds one piece of it) once the window shows its loading face.
    QWidget* content = nullptr;
    std::vector<std::function<void()>> parts;
    // The parts build from what the read brings (a dialog's content), not views that follow a document: they wait
    // for the first read to end too.
    bool parts_after_read = false;
    // The failure face's "retry": reads again.
    std::function<void()> retry;
};

// The faces of a view whose content is read from a file: the loading text, the failure with the library's text
// and Retry, or the content, which shows once it is read and its parts are built. The faces show first, with the
// loading text; the parts are built after that frame, one a turn of the event loop.
class LoadFaces final : public QWidget {
    Q_OBJECT

public:
    explicit LoadFaces(LoadFacesSpec spec, QWidget* parent = nullptr);

    // Shows the face of `state`.
    void show_state(LoadState state);

    // Whether the content's parts are built.
    bool built() const;
    // Whether the content is what shows.
    bool content_shown() const;

signals:
    void parts_built();

private:
    void sync();

    LoadState state_;
    QStackedLayout* faces_;
    QWidget* loading_;
    LoadFailedFace* failed_;
    QWidget* content_;
    tasks::StagedBuild* build_;
    bool parts_after_read_;
};

} // namespace corvel::dialogs
