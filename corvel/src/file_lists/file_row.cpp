#include "file_lists/file_row.hpp"

#include "ui/theme.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/hover_reveal.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
#include "ui/identity.hpp"
#include "ui/metrics.hpp"
#include "ui/relative_time.hpp"
#include "ui/text_style.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace corvel::main_window {
namespace {

constexpr ui::TableColumn AVATAR_COLUMN{36.0f, false};
constexpr ui::TableColumn NAME_COLUMN{std::nullopt, false};
constexpr ui::TableColumn TIME_COLUMN{112.0f, false};
constexpr ui::TableColumn BUTTONS_COLUMN{96.0f, true};
constexpr int AVATAR_SIZE = 24;
constexpr int ALIAS_INPUT_WIDTH = 220;

QString text_of(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string element_id(const std::string& path, std::string_view suffix)
{
    return path + std::string(suffix);
}

QHBoxLayout* tight_row(QWidget* widget, int gap)
{
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    return row;
}

QLabel* small_muted(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ui::set_text_tone(*label, ui::TextTone::Muted);
    ui::set_text_size(*label, ui::SMALL_TEXT_PX);
    return label;
}

void retire(QWidget* widget)
{
    if (widget == nullptr)
        return;
    // Later, not now: the widget may be the sender of the signal that led here.
    widget->hide();
    widget->deleteLater();
}

} // namespace

FileRow::FileRow(const corvel_core::SettingsFile& file, QWidget* parent)
    : QWidget(parent), file_(file), row_(ui::list_row(text_of(file.path))), avatar_cell_(new QWidget),
      avatar_layout_(tight_row(avatar_cell_, 0)), name_layout_(nullptr), age_(new QLabel),
      source_button_(
          ui::row_button(element_id(file.path, ":source"), "icons/arrow-up-from-line.svg", "actions.source")),
      target_button_(
          ui::row_button(element_id(file.path, ":target"), "icons/arrow-down-to-line.svg", "actions.target")),
      menu_button_(ui::row_button(element_id(file.path, ":menu"), "icons/ellipsis.svg", "common.moreActions"))
{
    setFixedHeight(ui::LIST_ROW_HEIGHT);
    row_->setFixedHeight(ui::LIST_ROW_HEIGHT);
    auto* outer = tight_row(this, 0);
    outer->addWidget(row_);

    auto* name_cell = new QWidget;
    name_layout_ = tight_row(name_cell, 0);
    ui::set_text_tone(*age_, ui::TextTone::Muted);
    age_->setTextFormat(Qt::PlainText);
    auto* buttons = new QWidget;
    auto* button_row = tight_row(buttons, ui::rem(0.25));
    for (auto* button : {source_button_, target_button_, menu_button_})
        button_row->addWidget(button);

    auto* cells = static_cast<QHBoxLayout*>(row_->layout());
    cells->addWidget(ui::table_cell(AVATAR_COLUMN, avatar_cell_));
    cells->addWidget(ui::table_cell(NAME_COLUMN, name_cell), 1);
    cells->addWidget(ui::table_cell(TIME_COLUMN, age_));
    cells->addWidget(ui::table_cell(BUTTONS_COLUMN, buttons));

    connect(source_button_, &QToolButton::clicked, this, [this] {
        const auto file = file_;
        emit source_clicked(file);
    });
    connect(target_button_, &QToolButton::clicked, this, [this] {
        const auto file = file_;
        emit target_clicked(file);
    });
    connect(menu_button_, &QToolButton::clicked, this, [this] {
        const auto file = file_;
        emit menu_clicked(file, menu_button_);
    });
    make_drag_source(*row_, [this] { return drag_payload(); });
    sync(file, {});
}

void FileRow::sync(const corvel_core::SettingsFile& file, const FileRowState& state)
{
    file_ = file;
    const auto portrait_key = [](const std::optional<QImage>& image) { return image ? image->cacheKey() : -1; };
    if (avatar_ == nullptr || portrait_key(portrait_) != portrait_key(state.portrait)) {
        portrait_ = state.portrait;
        retire(avatar_);
        avatar_ = ui::avatar(file_.kind, portrait_, AVATAR_SIZE);
        avatar_layout_->addWidget(avatar_);
        avatar_->show();
    }
    ui::set_list_row_accent(*row_, state.is_source   ? std::optional<QColor>(ui::ACCENTS.blue)
                                   : state.is_target ? std::optional<QColor>(ui::ACCENTS.green)
                                                     : std::nullopt);
    const auto shown = name_for(state);
    if (shown != shown_) {
        shown_ = shown;
        // A hidden focus widget hands the focus to the next one, which may be the same account's editor in another
        // profile, and the list would scroll there; the row keeps it instead.
        if (name_ != nullptr && name_->isAncestorOf(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason);
        retire(name_);
        editor_input_ = nullptr;
        name_ = build_name(shown);
        name_layout_->addWidget(name_);
        // Shown now, not after the event: the list gives a new editor the focus straight away.
        name_->show();
    }
    age_->setText(ui::relative_time(file_.modified));
    source_button_->setEnabled(!state.is_source);
    target_button_->setEnabled(!state.target_blocked);
}

FileRow::NameShown FileRow::name_for(const FileRowState& state) const
{
    if (file_.character)
        return {NameForm::Character, text_of(file_.character->name),
                file_.character->corporation ? text_of(*file_.character->corporation) : QString(), nullptr};
    if (state.alias_input != nullptr)
        return {NameForm::Editor, {}, {}, state.alias_input};
    if (file_.alias)
        return {NameForm::Plain, text_of(*file_.alias), text_of(file_.id), nullptr};
    return {NameForm::Plain, text_of(file_.id), {}, nullptr};
}

QWidget* FileRow::build_name(const NameShown& shown)
{
    if (shown.form == NameForm::Editor)
        return build_editor(*shown.input);
    auto* column = new QWidget;
    auto* row = tight_row(column, ui::rem(0.5));
    column->setMinimumWidth(0);
    auto* name = new ui::ElidedLabel(shown.name);
    name->setObjectName(QStringLiteral("name"));
    row->addWidget(name, 0);
    if (shown.form == NameForm::Character) {
        if (!shown.detail.isEmpty()) {
            auto* corporation = new ui::ElidedLabel(shown.detail);
            corporation->setObjectName(QStringLiteral("corporation"));
            ui::set_text_tone(*corporation, ui::TextTone::Muted);
            ui::set_text_size(*corporation, ui::SMALL_TEXT_PX);
            row->addWidget(corporation, 0);
        }
        row->addStretch(1);
        return column;
    }
    if (!shown.detail.isEmpty()) {
        // The id stays whole while a long alias is cut.
        auto* id = small_muted(shown.detail);
        id->setObjectName(QStringLiteral("id"));
        id->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(id);
    }
    auto* pencil =
        ui::row_button(element_id("alias-edit-", file_.path), "icons/pencil.svg", "", ui::RowButtonSize::ExtraSmall);
    ui::reveal_on_hover(*this, *pencil);
    connect(pencil, &QToolButton::clicked, this, [this] {
        const auto file = file_;
        emit alias_edit_clicked(file);
    });
    row->addWidget(pencil);
    row->addStretch(1);
    return column;
}

QWidget* FileRow::build_editor(QLineEdit& input)
{
    auto* editor = new QWidget;
    editor->setObjectName(QStringLiteral("alias-editor"));
    auto* row = tight_row(editor, ui::rem(0.25));
    editor_input_ = new QLineEdit(input.text());
    editor_input_->setObjectName(QStringLiteral("alias-input"));
    editor_input_->setPlaceholderText(input.placeholderText());
    editor_input_->setFixedWidth(ALIAS_INPUT_WIDTH);
    editor_input_->installEventFilter(this);
    // Every row showing the editor has its own line edit; all of them follow the one input of the edit.
    connect(editor_input_, &QLineEdit::textEdited, &input, &QLineEdit::setText);
    connect(&input, &QLineEdit::textChanged, editor_input_, [mirror = editor_input_](const QString& text) {
        if (mirror->text() != text)
            mirror->setText(text);
    });
    auto* save = ui::row_button("alias-save", "icons/check.svg", "");
    auto* cancel = ui::row_button("alias-cancel", "icons/x.svg", "");
    connect(save, &QToolButton::clicked, this, &FileRow::alias_save_clicked);
    connect(cancel, &QToolButton::clicked, this, &FileRow::alias_cancel_clicked);
    row->addWidget(editor_input_);
    row->addWidget(save);
    row->addWidget(cancel);
    row->addStretch(1);
    return editor;
}

bool FileRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_input_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is the save button, whatever modifier comes with it; taken here, it goes no further up the
        // window, where a list or a dialog would act on it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit alias_save_clicked();
            return true;
        }
        emit alias_key_pressed(key);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvel::main_window
