#include "layout_editor/layout_editor.hpp"

#include "editor/field_undo_keys.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_canvas.hpp"
#include "layout_editor/layout_toolbar.hpp"
#include "layout_editor/window_inspector.hpp"
#include "layout_editor/window_list.hpp"
#include "store/global_store.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace corvel::layout_editor {
namespace {

QLabel* muted_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ui::set_text_tone(*label, ui::TextTone::Muted);
    return label;
}

} // namespace

QString window_title(const QString& name)
{
    return translate("layoutEditor.title", {{"name", name}});
}

LayoutEditor::LayoutEditor(std::filesystem::path path, std::string name, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), name_(std::move(name))
{
    setObjectName(QStringLiteral("layout-editor"));
    for (std::size_t i = 0; i < geometry_inputs_.size(); ++i) {
        auto* input = new QLineEdit;
        const auto field = static_cast<RectField>(i);
        // textEdited, not textChanged: the editor's own setText must neither record a step nor raise a width.
        connect(input, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { on_geometry_input(field, text); });
        new editor::FieldUndoKeys(*input);
        geometry_inputs_[i] = input;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    banner_ = new QWidget;
    banner_->setObjectName(QStringLiteral("file-changed-banner"));
    banner_->setAttribute(Qt::WA_StyledBackground);
    auto* banner_row = new QHBoxLayout(banner_);
    banner_row->setContentsMargins(ui::rem(1), ui::rem(0.375), ui::rem(1), ui::rem(0.375));
    banner_row->setSpacing(ui::rem(0.5));
    auto* banner_text = new QLabel(translate("formationEditor.fileChanged"));
    banner_text->setObjectName(QStringLiteral("file-changed-text"));
    banner_row->addWidget(banner_text, 1);
    auto* reload = new ui::TextButton(QStringLiteral("reload"), translate("formationEditor.reload"),
                                      ui::ButtonStyle::Outline, ui::ButtonSize::ExtraSmall);
    connect(reload, &QAbstractButton::clicked, this, &LayoutEditor::load);
    banner_row->addWidget(reload);
    ui::set_text_tone(*banner_text, ui::TextTone::Amber);
    ui::set_text_size(*banner_text, ui::SMALL_TEXT_PX);
    const auto sync_banner_colours = [this] {
        banner_->setStyleSheet(
            QStringLiteral("QWidget#file-changed-banner { background: %1; border-bottom: 1px solid %2; }")
                .arg(ui::css(ui::with_alpha(ui::theme().amber, 0.1)), ui::css(ui::theme().border)));
    };
    sync_banner_colours();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, sync_banner_colours);
    column->addWidget(banner_);

    faces_ = new QStackedLayout;
    auto* loading = muted_label(translate("formationEditor.loading"));
    loading->setObjectName(QStringLiteral("loading"));
    loading->setAlignment(Qt::AlignCenter);
    faces_->addWidget(loading);
    faces_->addWidget(build_failure_face());
    faces_->addWidget(build_editor_face());
    column->addLayout(faces_, 1);

    connect(&store::global_store(), &store::Store::store_event, this, &LayoutEditor::on_store_event);
    notify();
    // Once the window is shown: a result arriving for a window not shown yet would be dropped as stale.
    QMetaObject::invokeMethod(this, &LayoutEditor::load, Qt::QueuedConnection);
}

LayoutEditor::~LayoutEditor() = default;

QWidget* LayoutEditor::build_failure_face()
{
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("load-failed"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(ui::rem(2), ui::rem(2), ui::rem(2), ui::rem(2));
    column->setSpacing(ui::rem(0.75));
    column->addStretch(1);
    auto* title = new QLabel(translate("layoutEditor.loadFailed"));
    ui::set_text_size(*title, ui::rem(1), QFont::Medium);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    failure_text_ = muted_label(QString());
    failure_text_->setObjectName(QStringLiteral("load-error"));
    failure_text_->setWordWrap(true);
    failure_text_->setAlignment(Qt::AlignCenter);
    failure_text_->setMaximumWidth(512);
    failure_text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui::set_text_size(*failure_text_, ui::rem(0.875));
    // Centred by stretches, not by an alignment flag, so the wrapped text gets the height of all its lines.
    auto* text_row = new QHBoxLayout;
    text_row->addStretch(1);
    text_row->addWidget(failure_text_, 100);
    text_row->addStretch(1);
    column->addLayout(text_row);
    auto* retry = new ui::TextButton(QStringLiteral("retry"), translate("common.refresh"), ui::ButtonStyle::Outline,
                                     ui::ButtonSize::Small);
    connect(retry, &QAbstractButton::clicked, this, &LayoutEditor::load);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return face;
}

QWidget* LayoutEditor::build_editor_face()
{
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("editor-face"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    list_ = new WindowList(*this);
    canvas_ = new LayoutCanvas(*this);
    inspector_ = new WindowInspector(*this);
    panes->addWidget(list_);
    panes->addWidget(canvas_, 1);
    panes->addWidget(inspector_);
    column->addLayout(panes, 1);
    toolbar_ = new LayoutToolbar(*this);
    column->addWidget(toolbar_);
    return face;
}

const WindowEntry* LayoutEditor::selected_entry() const
{
    if (!selected_)
        return nullptr;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const WindowEntry& entry) { return entry.id == *selected_; });
    return found == entries_.end() ? nullptr : &*found;
}

ViewTransform LayoutEditor::transform() const
{
    return view_transform(canvas_bounds_, screen_size(), view_.zoom, view_.pan);
}

LayoutSnapshot LayoutEditor::snapshot() const
{
    return {entries_, selected_};
}

void LayoutEditor::record(std::optional<std::string> key)
{
    history_.record(snapshot(), std::move(key));
}

void LayoutEditor::undo()
{
    if (auto target = history_.undo(snapshot()))
        apply_snapshot(std::move(*target));
}

void LayoutEditor::redo()
{
    if (auto target = history_.redo(snapshot()))
        apply_snapshot(std::move(*target));
}

void LayoutEditor::apply_snapshot(LayoutSnapshot snapshot)
{
    entries_ = std::move(snapshot.entries);
    selected_ = std::move(snapshot.selected);
    validate_selection();
}

void LayoutEditor::validate_selection()
{
    if (selected_entry() == nullptr)
        selected_.reset();
    sync_geometry_inputs();
    notify();
}

void LayoutEditor::sync_geometry_inputs()
{
    const auto* entry = selected_entry();
    const bool shown = entry != nullptr && entry->has_geometry;
    const std::array<std::int64_t, 4> values =
        shown ? std::array{entry->x, entry->y, entry->width, entry->height} : std::array<std::int64_t, 4>{};
    for (std::size_t i = 0; i < geometry_inputs_.size(); ++i)
        geometry_inputs_[i]->setText(shown ? QString::number(values[i]) : QString());
}

void LayoutEditor::reset_layout()
{
    record(std::nullopt);
    entries_ = saved_;
    validate_selection();
}

void LayoutEditor::select_window(const std::string& key, bool was_open)
{
    if (!was_open)
        show_closed_ = true;
    if (selected_ == key) {
        notify();
        return;
    }
    selected_ = key;
    validate_selection();
}

void LayoutEditor::set_hovered_window(std::optional<std::string> key)
{
    if (hovered_ == key)
        return;
    hovered_ = std::move(key);
    canvas_->update();
}

void LayoutEditor::notify()
{
    switch (load_state_.kind) {
    case editor::LoadState::Kind::Loading:
        faces_->setCurrentIndex(0);
        break;
    case editor::LoadState::Kind::Failed:
        faces_->setCurrentIndex(1);
        break;
    case editor::LoadState::Kind::Loaded:
        faces_->setCurrentIndex(2);
        break;
    }
    failure_text_->setText(QString::fromStdString(load_state_.error));
    banner_->setVisible(file_changed_);
    list_->sync();
    inspector_->sync();
    toolbar_->sync();
    canvas_->sync();
}

void LayoutEditor::geometry_changed()
{
    inspector_->sync_geometry();
    canvas_->update();
}

} // namespace corvel::layout_editor
