/*
 * Switches a view between its loading, failure and content faces. Two things drive it:
 * show_state() reports how the read stands, and the staged build reports that the content's parts
 * are done. Both lead to sync(), which picks the face from the stored state and built().
 */
#include "dialogs/load_faces.hpp"

#include "dialogs/state_faces.hpp"
#include "tasks/staged_build.hpp"

#include <QStackedLayout>

namespace corvel::dialogs {

LoadFaces::LoadFaces(LoadFacesSpec spec, QWidget* parent)
    : QWidget(parent), content_(spec.content), parts_after_read_(spec.parts_after_read)
{
    setObjectName(QStringLiteral("load-faces"));
    faces_ = new QStackedLayout(this);
    faces_->setContentsMargins(0, 0, 0, 0);
    loading_ = new LoadingFace(spec.loading_key);
    faces_->addWidget(loading_);
    failed_ = new LoadFailedFace(spec.failed_title_key, std::move(spec.retry));
    faces_->addWidget(failed_);
    faces_->addWidget(content_);
    build_ = new tasks::StagedBuild(*this, std::move(spec.parts));
    if (parts_after_read_)
        build_->hold();
    connect(build_, &tasks::StagedBuild::built, this, [this] {
        // The face is switched before the signal goes out, so listeners to parts_built() find
        // content that has been read already showing.
        sync();
        emit parts_built();
    });
    sync();
}

void LoadFaces::show_state(LoadState state)
{
    state_ = std::move(state);
    // Only a Loaded state releases held parts; after a failed read they stay held until a retry
    // succeeds.
    if (parts_after_read_ && state_.kind == LoadState::Kind::Loaded)
        build_->release();
    sync();
}

bool LoadFaces::built() const
{
    return build_->finished();
}

bool LoadFaces::content_shown() const
{
    return faces_->currentWidget() == content_;
}

void LoadFaces::sync()
{
    failed_->set_error(QString::fromStdString(state_.error));
    switch (state_.kind) {
    case LoadState::Kind::Loading:
        faces_->setCurrentWidget(loading_);
        break;
    case LoadState::Kind::Failed:
        faces_->setCurrentWidget(failed_);
        break;
    case LoadState::Kind::Loaded:
        // A read that ends before the build keeps the loading face up; the built signal then calls
        // sync() again.
        faces_->setCurrentWidget(built() ? content_ : loading_);
        break;
    }
}

} // namespace corvel::dialogs
