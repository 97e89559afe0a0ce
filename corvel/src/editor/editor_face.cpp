#include "editor/editor_face.hpp"

#include "dialogs/load_faces.hpp"
#include "editor/document_state.hpp"
#include "editor/file_changed_banner.hpp"
#include "ui/focus_home.hpp"
#include "ui/reading_order.hpp"

#include <QVBoxLayout>

namespace corvel::editor {

EditorFace::EditorFace(DocumentState& document, EditorFaceSpec spec, QWidget* parent)
    : QWidget(parent), document_(document), focus_(std::move(spec.focus)), content_(spec.content)
{
    setObjectName(QStringLiteral("editor-frame"));
    // Holds the keyboard while no content shows (the loading face after Retry), out of the tab chain.
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each button below is hidden or disabled by its own click: the keyboard goes back to the content, not on
    // along the tab chain to a button whose key would act unasked.
    banner_ = new FileChangedBanner(
        [this, reload = spec.reload] {
            reload();
            focus_content();
        },
        [this, save = std::move(spec.save)] {
            save();
            focus_content();
        });
    column->addWidget(banner_);

    faces_ = new dialogs::LoadFaces({.loading_key = "formationEditor.loading",
                                     .failed_title_key = std::move(spec.failed_title_key),
                                     .content = content_,
                                     .parts = std::move(spec.parts),
                                     .parts_after_read = false,
                                     .retry = [this, reload = std::move(spec.reload)] {
                                         reload();
                                         focus_content();
                                     }});
    column->addWidget(faces_, 1);
    connect(faces_, &dialogs::LoadFaces::parts_built, this, [this] {
        sync();
        emit parts_built();
    });

    // Connected after the content's views, which are built first: the faces and the tab chain follow views already
    // in line with the document.
    connect(&document_, &DocumentState::changed, this, &EditorFace::sync);
    sync();
}

bool EditorFace::built() const
{
    return faces_->built();
}

QWidget* EditorFace::focus_target()
{
    auto* target = built() ? focus_() : content_;
    return target->isVisible() ? target : this;
}

void EditorFace::focus_content()
{
    focus_target()->setFocus(Qt::OtherFocusReason);
}

void EditorFace::showEvent(QShowEvent* event)
{
    // Shown only in the window it is built into: from then on a focus nobody placed (a dialog or menu whose opener
    // is gone, a button that disabled itself) goes to the editor's content, never to a title bar or toolbar button.
    // The editor around the face counts as content: it may hold the focus itself (the formation editor's handle).
    if (!homed_) {
        homed_ = true;
        ui::set_focus_home(parentWidget() != nullptr ? *parentWidget() : *this, [this] { return focus_target(); });
    }
    QWidget::showEvent(event);
}

void EditorFace::sync()
{
    faces_->show_state(document_.load_state());
    banner_->setVisible(document_.file_changed());
    banner_->set_saving(document_.saving());
    if (hasFocus() && content_->isVisible())
        focus_content();
    // Controls come and go with every change: the face, the banner, the content's rows and fields.
    ui::order_tab_chain(*window());
}

} // namespace corvel::editor
