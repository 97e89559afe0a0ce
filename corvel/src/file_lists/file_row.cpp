#include "file_lists/file_row.hpp"

#include "file_lists/file_row_requests.hpp"

#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/hover_reveal.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
#include "ui/identity.hpp"
#include "ui/metrics.hpp"
#include "ui/relative_time.hpp"
#include "ui/retire.hpp"
#include "ui/theme.hpp"
#include "ui/wrapped_lines.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvel::file_lists {
namespace {

// The row's columns, as the section headers above lay theirs out.
constexpr int AVATAR_COLUMN_WIDTH = 36;
constexpr int TIME_COLUMN_WIDTH = 112;
constexpr int BUTTONS_COLUMN_WIDTH = 96;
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

// The name and the muted text beside it (the corporation, cut like the name, or an alias's id, kept whole), then
// an optional control, painted as one line in the row's font: a row then polishes one widget under the style sheet
// where labels in a layout took four. The texts are plain text, on one line, cut at their end with "…" when narrow.
class NameLine final : public QWidget {
public:
    enum class Detail { Cut, Whole };

    NameLine(const QString& name, const QString& detail, Detail detail_form, QWidget* trailing)
        : name_(one_line(name)), detail_(one_line(detail)), detail_form_(detail_form), trailing_(trailing)
    {
        setObjectName(QStringLiteral("name-line"));
        // The row's whole height: the line centres itself, as the other cells centre theirs.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        setMinimumWidth(0);
        setAccessibleName(name);
        setAccessibleDescription(detail);
        if (trailing_ != nullptr)
            trailing_->setParent(this);
    }

    QSize sizeHint() const override { return QSize(name_width() + gap() + detail_width(), line_height()); }
    QSize minimumSizeHint() const override { return QSize(0, line_height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto places = place();
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(places.name, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(name_, Qt::ElideRight, places.name.width()));
        if (detail_.isEmpty())
            return;
        painter.setPen(ui::theme().muted_foreground);
        painter.drawText(places.detail, Qt::AlignLeft | Qt::AlignVCenter,
                         detail_form_ == Detail::Cut
                             ? fontMetrics().elidedText(detail_, Qt::ElideRight, places.detail.width())
                             : detail_);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (trailing_ != nullptr)
            trailing_->setGeometry(place().trailing);
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            text_height_.reset();
            updateGeometry();
        }
    }

private:
    struct Places {
        QRect name;
        QRect detail;
        QRect trailing;
    };

    static QString one_line(QString text)
    {
        // Line breaks would draw a second line: they show as blanks.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    }

    static int gap() { return ui::rem(0.5); }

    // Whole pixels above the fractional advance: at the rounded-down width the text would be cut.
    static int advance(const QFont& font, const QString& text)
    {
        return text.isEmpty() ? 0 : static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
    }

    int name_width() const { return advance(font(), name_); }
    // An id is as wide as a label of it would be; a cut detail as an elided label.
    int detail_width() const
    {
        if (detail_form_ == Detail::Whole)
            return fontMetrics().boundingRect(QRect(0, 0, 2000, 200), Qt::AlignLeft, detail_).width();
        return advance(font(), detail_);
    }
    QSize trailing_size() const { return trailing_ != nullptr ? trailing_->sizeHint() : QSize(); }

    // As high as the texts' line, whichever fonts draw them (a name in Chinese beside a Latin font stands taller);
    // measured once per font, since every paint places the parts.
    int line_height() const
    {
        if (!text_height_)
            text_height_ = std::max(ui::one_line_height(font(), name_), ui::one_line_height(font(), detail_));
        return std::max(*text_height_, trailing_size().height());
    }

    // The parts from the left with a gap between them, centred on the line's height. What does not fit is taken
    // from the name first where the detail stays whole, else from the detail.
    Places place() const
    {
        const int available = width();
        const int height = line_height();
        const int top = (this->height() - height) / 2;
        const auto trailing = trailing_size();
        int fixed = 0;
        if (!detail_.isEmpty() && detail_form_ == Detail::Whole)
            fixed += gap() + detail_width();
        if (trailing_ != nullptr)
            fixed += gap() + trailing.width();
        const int name = std::clamp(available - fixed, 0, name_width());
        int x = name;
        Places places{QRect(0, top, name, height), {}, {}};
        if (!detail_.isEmpty()) {
            x += gap();
            const int detail =
                detail_form_ == Detail::Whole ? detail_width() : std::clamp(available - x, 0, detail_width());
            places.detail = QRect(x, top, detail, height);
            x += detail;
        }
        if (trailing_ != nullptr)
            places.trailing = QRect(QPoint(x + gap(), (this->height() - trailing.height()) / 2), trailing);
        return places;
    }

    QString name_;
    QString detail_;
    Detail detail_form_;
    QWidget* trailing_;
    mutable std::optional<int> text_height_;
};

} // namespace

FileRow::FileRow(const corvel_core::SettingsFile& file, FileRowRequests& requests, QWidget* parent)
    : QWidget(parent), file_(file), requests_(requests), row_(ui::list_row(text_of(file.path))),
      cells_(static_cast<QHBoxLayout*>(row_->layout())), age_(ui::row_age_label(TIME_COLUMN_WIDTH)),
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

    auto* buttons = new QWidget;
    buttons->setFixedWidth(BUTTONS_COLUMN_WIDTH);
    buttons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* button_row = tight_row(buttons, ui::rem(0.25));
    button_row->addStretch(1);
    for (auto* button : {source_button_, target_button_, menu_button_})
        button_row->addWidget(button);

    // The avatar goes between the two halves of its column's margin and the name before the age, once the sync
    // knows them.
    cells_->addSpacing((AVATAR_COLUMN_WIDTH - AVATAR_SIZE) / 2);
    cells_->addSpacing((AVATAR_COLUMN_WIDTH - AVATAR_SIZE) / 2);
    cells_->addWidget(age_);
    cells_->addWidget(buttons);

    connect(source_button_, &QToolButton::clicked, this, [this] {
        const auto file = file_;
        emit requests_.source_clicked(file);
    });
    connect(target_button_, &QToolButton::clicked, this, [this] {
        const auto file = file_;
        emit requests_.target_clicked(file);
    });
    connect(menu_button_, &QToolButton::clicked, this, [this] {
        const auto file = file_;
        emit requests_.menu_clicked(file, menu_button_);
    });
    main_view::make_drag_source(*row_, [this] { return drag_payload(); });
    sync(file, {});
}

void FileRow::show_in_shown_row(QWidget& part) const
{
    // A row not yet shown shows its parts with itself; showing one now would lay the whole list out for it.
    if (isVisible())
        part.show();
}

QString FileRow::shown_name() const
{
    return shown_ && shown_->form != NameForm::Editor ? shown_->name : QString();
}

QString FileRow::shown_detail() const
{
    return shown_ && shown_->form != NameForm::Editor ? shown_->detail : QString();
}

void FileRow::sync(const corvel_core::SettingsFile& file, const FileRowState& state)
{
    file_ = file;
    const auto portrait_key = [](const std::optional<QImage>& image) { return image ? image->cacheKey() : -1; };
    if (avatar_ == nullptr || portrait_key(portrait_) != portrait_key(state.portrait)) {
        portrait_ = state.portrait;
        ui::retire(avatar_);
        avatar_ = ui::avatar(file_.kind, portrait_, AVATAR_SIZE);
        cells_->insertWidget(1, avatar_);
        show_in_shown_row(*avatar_);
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
        ui::retire(name_);
        editor_input_ = nullptr;
        name_ = build_name(shown);
        cells_->insertWidget(cells_->indexOf(age_), name_, 1);
        // The same account or character has a row in every profile of every server: the place tells them apart.
        const auto row_name =
            translate("a11y.fileRow", {{"name", shown.form == NameForm::Editor ? text_of(file_.id) : shown.name},
                                       {"server", ui::server_display_name(file_.server)},
                                       {"profile", text_of(file_.profile)}});
        for (auto* button : name_->findChildren<ui::IconButton*>())
            button->set_row_name(row_name);
        for (auto* button : {source_button_, target_button_, menu_button_})
            button->set_row_name(row_name);
        // Shown now, not after the event: the list gives a new editor the focus straight away.
        show_in_shown_row(*name_);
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
    if (shown.form == NameForm::Character)
        return new NameLine(shown.name, shown.detail, NameLine::Detail::Cut, nullptr);
    // The id stays whole while a long alias is cut.
    auto* pencil = ui::row_button(element_id("alias-edit-", file_.path), "icons/pencil.svg", "actions.editAlias",
                                  ui::RowButtonSize::ExtraSmall);
    ui::reveal_on_hover(*this, *pencil);
    connect(pencil, &QToolButton::clicked, this, [this] {
        const auto file = file_;
        emit requests_.alias_edit_clicked(file);
    });
    return new NameLine(shown.name, shown.detail, NameLine::Detail::Whole, pencil);
}
QWidget* FileRow::build_editor(QLineEdit& input)
{
    auto* editor = new QWidget;
    editor->setObjectName(QStringLiteral("alias-editor"));
    // The row's whole height, its parts centred on it, as the other cells centre theirs.
    editor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* row = tight_row(editor, ui::rem(0.25));
    row->setAlignment(Qt::AlignVCenter);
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
    auto* save = ui::row_button("alias-save", "icons/check.svg", "editor.save");
    auto* cancel = ui::row_button("alias-cancel", "icons/x.svg", "common.cancel");
    connect(save, &QToolButton::clicked, &requests_, &FileRowRequests::alias_save_clicked);
    connect(cancel, &QToolButton::clicked, &requests_, &FileRowRequests::alias_cancel_clicked);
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
            emit requests_.alias_save_clicked();
            return true;
        }
        emit requests_.alias_key_pressed(key);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvel::file_lists
