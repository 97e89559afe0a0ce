/*
 * Shows the formations as a scrolling column of rows and turns clicks, keys and drags on them into
 * selecting and moving. Data flows one way: input on a row arrives in eventFilter(), which calls
 * the document, and sync() brings the rows in line with what the document then holds. Rows are
 * built lazily, so code that asks for a row by position has to expect null. A press is held in
 * press_ until the release, and preview_ exists only once that press has become a drag.
 */
#include "formation_editor/list_panel.hpp"

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/formation_menus.hpp"
#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/icon_button.hpp"
#include "ui/lazy_column.hpp"
#include "ui/list_row.hpp"
#include "ui/metrics.hpp"
#include "ui/reading_order.hpp"
#include "ui/scroll_into_view.hpp"
#include "ui/theme.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvel::formation_editor {
namespace {

constexpr int PANEL_WIDTH = 232;

// Names the place in the list, counted from 0, and not the formation: after a move "formation-0"
// is still the top row but shows another formation.
QString row_id(std::size_t position)
{
    return QStringLiteral("formation-%1").arg(position);
}

QString probe_count_text(std::size_t count)
{
    return QStringLiteral("%1/%2").arg(count).arg(MAX_PROBES);
}

} // namespace

FormationListPanel::FormationListPanel(FormationEditor& editor, QWidget* parent) : QFrame(parent), editor_(editor)
{
    setObjectName(QStringLiteral("formation-list-panel"));
    setFixedWidth(PANEL_WIDTH);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 1, 0); // room for the right border
    column->setSpacing(0);

    auto* header = ui::header_bar();
    header_ = header;
    // The cast relies on header_bar() giving its widget a horizontal layout.
    auto* header_row = static_cast<QHBoxLayout*>(header->layout());
    header_row->addWidget(ui::caption(translate("formationEditor.formations")));
    count_ = ui::count_badge(0);
    count_->setObjectName(QStringLiteral("formation-count"));
    header_row->addWidget(count_);
    header_row->addStretch(1);
    auto* add = new ui::IconButton("add-formation", "icons/plus.svg", "formationEditor.addFormation");
    auto* share = new ui::IconButton("share-formations", "icons/share-2.svg", "formationEditor.share");
    connect(add, &QToolButton::clicked, this, [this, add] { open_menu(*add, presets_menu(editor_)); });
    // Both menus are made anew on each click, so whether there is anything to share is asked at
    // that moment and not when the panel is built.
    connect(share, &QToolButton::clicked, this,
            [this, share] { open_menu(*share, share_menu(editor_, !editor_.document().formations().empty())); });
    header_row->setSpacing(ui::rem(0.125));
    header_row->addWidget(add);
    header_row->addWidget(share);
    column->addWidget(header);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("formation-list"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the rows themselves, and the list scrolls to the row it reaches.
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("formation-rows"));
    rows_layout_ = new QVBoxLayout(rows);
    rows_layout_->setContentsMargins(0, 0, 0, 0);
    rows_layout_->setSpacing(0);
    empty_ = new QLabel(translate("formationEditor.noFormations"));
    empty_->setObjectName(QStringLiteral("no-formations"));
    empty_->setWordWrap(true);
    empty_->setContentsMargins(ui::rem(1), ui::rem(0.75), ui::rem(1), ui::rem(0.75));
    // The layout has to be in place before this call, as QScrollArea requires; the scroll area
    // then owns the widget.
    scroll_->setWidget(rows);
    // A row is filled as soon as it is built. sync() passes over rows that do not exist yet, so
    // without this a row scrolled into view would stay blank until the next sync().
    rows_ = new ui::LazyColumn(*scroll_, *rows_layout_,
                               [this](std::size_t position) {
                                   auto row = make_row(position);
                                   sync_row(row, position);
                                   return row.frame;
                               },
                               {.before = {empty_}, .filler = nullptr});
    // New rows join Tab's chain where they are shown.
    connect(rows_, &ui::LazyColumn::rows_built, this, [this] { ui::order_tab_chain(*window()); });
    column->addWidget(scroll_, 1);

    drop_highlight_ = new QWidget(this);
    drop_highlight_->setObjectName(QStringLiteral("drop-highlight"));
    // The tint lies over a row's labels, so it lets mouse events through to the row beneath.
    drop_highlight_->setAttribute(Qt::WA_TransparentForMouseEvents);
    drop_highlight_->setAttribute(Qt::WA_StyledBackground);
    drop_highlight_->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::css(ui::with_alpha(ui::ACCENTS.blue, 0.18))));
    drop_highlight_->hide();
    // The rows' text colours are written into their own style sheets from the current theme, so a
    // theme change needs a full sync() in addition to the panel's themed sheet below.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &FormationListPanel::sync);

    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QFrame#formation-list-panel { border-right: 1px solid %1; font-size: %2px; }"
                              " QScrollArea#formation-list, QWidget#formation-rows { background: transparent; }"
                              " QLabel#no-formations { color: %3; font-size: %4px; }")
            .arg(ui::css(colours.border), QString::number(ui::rem(0.875)), ui::css(colours.muted_foreground),
                 QString::number(ui::SMALL_TEXT_PX));
    });
    sync();
}

// Creates the widgets only; the texts and colours come from sync_row(). The object names given
// here matter, because parts_of() finds the cells again by them.
FormationListPanel::Row FormationListPanel::make_row(std::size_t position)
{
    Row row;
    row.frame = new ui::ListRow(row_id(position), std::nullopt);
    row.frame->setCursor(Qt::PointingHandCursor);
    // Tab reaches every row; Space or Enter selects it, as a click does.
    row.frame->setFocusPolicy(Qt::TabFocus);
    auto* cells = static_cast<QHBoxLayout*>(row.frame->layout());
    cells->setSpacing(ui::rem(0.25));
    row.name = new ui::ElidedLabel;
    row.name->setObjectName(QStringLiteral("formation-row-name"));
    cells->addWidget(row.name, 1);
    row.count = new QLabel;
    row.count->setObjectName(QStringLiteral("formation-row-count"));
    // The fixed width and the right alignment keep the counts of all rows in one column, while the
    // name takes the remaining width.
    row.count->setFixedWidth(28);
    row.count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.count->setFont(ui::monospace_font(10));
    cells->addWidget(row.count);
    // Sends the row's mouse and key events through the panel's eventFilter(), which handles
    // selecting and dragging for every row.
    row.frame->installEventFilter(this);
    return row;
}

FormationListPanel::Row FormationListPanel::parts_of(QWidget& frame)
{
    return {static_cast<ui::ListRow*>(&frame), frame.findChild<ui::ElidedLabel*>(QStringLiteral("formation-row-name")),
            frame.findChild<QLabel*>(QStringLiteral("formation-row-count"))};
}

// Reads the formation at `position` without a range check, so the caller must pass a position that
// is inside the current list.
void FormationListPanel::sync_row(const Row& row, std::size_t position) const
{
    const auto& formations = editor_.document().formations();
    const bool selected = position == editor_.document().selected();
    row.frame->set_accent(selected ? std::optional<QColor>(ui::ACCENTS.blue) : std::nullopt);
    const auto& colours = ui::theme();
    // The selected name keeps the row's text colour; the others are muted.
    row.name->setStyleSheet(selected ? QString() : QStringLiteral("color: %1;").arg(ui::css(colours.muted_foreground)));
    row.count->setStyleSheet(QStringLiteral("color: %1;").arg(ui::css(colours.muted_foreground)));
    const auto name = QString::fromStdString(formations[position].name);
    if (row.name->text() != name)
        row.name->setText(name);
    row.count->setText(probe_count_text(formations[position].probes.size()));
}

void FormationListPanel::sync()
{
    const auto& formations = editor_.document().formations();
    count_->setText(QString::number(formations.size()));
    empty_->setVisible(formations.empty());
    // Rows are kept by position: a change of the count adds or removes rows at the end only.
    if (rows_->size() != formations.size()) {
        // The ids depend on the position alone. Going from three formations to four repeats
        // "formation-0" to "formation-2" and adds "formation-3", so existing rows can be told
        // apart from new ones.
        std::vector<ui::LazyColumn::Item> items;
        for (std::size_t position = 0; position < formations.size(); ++position)
            items.push_back({row_id(position).toStdString()});
        rows_->set_items(std::move(items));
    }
    // Refreshes the rows that exist; the others get their contents when they are built. The items
    // are set before this, so the positions match the current list.
    for (std::size_t position = 0; position < formations.size(); ++position)
        if (auto* frame = rows_->built(position))
            sync_row(parts_of(*frame), position);
    // Another formation selected, or one added (a preset, an import, a copy at the end of a long list): its row
    // comes into view.
    const auto selection = std::pair{editor_.document().selected(), formations.size()};
    // The size is part of the pair, so going from {2, 5} to {2, 4} counts as a change even though
    // the position is the same. Typing a name changes neither number and leaves the user's scroll
    // position alone.
    if (!formations.empty() && selection != shown_selection_) {
        shown_selection_ = selection;
        if (isVisible())
            ui::scroll_into_view(rows_->build_now(selection.first));
    }
}

int FormationListPanel::header_width() const
{
    // Applies the style sheet's font first; before that the size hint could be measured with the
    // default font.
    header_->ensurePolished();
    return header_->sizeHint().width() + 1; // the right border
}

QFrame* FormationListPanel::row(std::size_t position) const
{
    return static_cast<QFrame*>(rows_->built(position));
}

// Finds the row by comparing pointers, since a row does not store its position. Rows not built yet
// are null and match no widget.
std::optional<std::size_t> FormationListPanel::position_of(const QObject* frame) const
{
    for (std::size_t position = 0; position < rows_->size(); ++position)
        if (rows_->built(position) == frame)
            return position;
    return std::nullopt;
}

std::optional<std::size_t> FormationListPanel::row_at(QPoint global) const
{
    // Rows scrolled out of view still have a geometry that reaches past the viewport, under the
    // header for instance. Without this check a release there would count as a drop on a row
    // nobody can see.
    if (!scroll_->viewport()->rect().contains(scroll_->viewport()->mapFromGlobal(global)))
        return std::nullopt;
    for (std::size_t position = 0; position < rows_->size(); ++position) {
        const auto* frame = rows_->built(position);
        if (frame != nullptr && frame->isVisible() && frame->rect().contains(frame->mapFromGlobal(global)))
            return position;
    }
    return std::nullopt;
}

void FormationListPanel::set_drop_target(std::optional<std::size_t> position)
{
    auto* frame = position ? rows_->built(*position) : nullptr;
    if (frame == nullptr) {
        drop_highlight_->hide();
        return;
    }
    // Reparenting hides a widget, hence the show() after it. As a child of the row the tint uses
    // the row's own coordinates and scrolls along with it, and raise() puts it above the row's
    // labels.
    drop_highlight_->setParent(frame);
    drop_highlight_->setGeometry(frame->rect());
    drop_highlight_->show();
    drop_highlight_->raise();
}

void FormationListPanel::end_drag()
{
    set_drop_target(std::nullopt);
    // Deleting is fine when there was no drag, as the pointer is then null. The guarded pointer
    // clears itself afterwards, which is how the next press knows that no drag is running.
    delete preview_;
    press_.reset();
}

// Returning true ends the event here, and the row does not see it. Keys select at once; a mouse
// press only notes the row, because whether it is a click or a drag is settled by the moves before
// the release.
bool FormationListPanel::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent*>(event)->key();
        const auto position = position_of(watched);
        if (!position || (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter))
            return QFrame::eventFilter(watched, event);
        editor_.document().select_formation(*position);
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QFrame::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // While the button is down Qt keeps sending the moves to the row that was pressed, wherever
    // the pointer is. Global coordinates are therefore used to measure the distance and to find
    // the row under the pointer.
    const auto global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        const auto position = position_of(watched);
        if (mouse->button() != Qt::LeftButton || !position)
            return false;
        // Keeps the position, the name and the grab point inside the row, so that the preview can
        // be made later from the press alone.
        press_ = Press{*position, QString::fromStdString(editor_.document().formations()[*position].name),
                       mouse->position().toPoint(), global};
        return true;
    }
    if (!press_)
        return false;
    if (type == QEvent::MouseMove) {
        // A small wobble during a click must not start a drag. With a drag distance of 10, moving
        // 6 px across and 3 px down gives 9 and is still a click; one more pixel either way starts
        // the drag. Once the preview exists, moving back does not end it.
        if (preview_.isNull() && (global - press_->global).manhattanLength() >= QApplication::startDragDistance())
            preview_ = new list::FormationDragPreview({press_->name, press_->index}, QPointF(press_->offset), window());
        if (!preview_.isNull()) {
            preview_->follow(window()->mapFromGlobal(global));
            set_drop_target(row_at(global));
        }
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Both are read before end_drag(), which empties press_ and deletes the preview. The drag's
    // state is cleared before the document is told, so a sync() that follows finds no drag in
    // progress.
    const auto press = *press_;
    const bool dragged = !preview_.isNull();
    end_drag();
    if (!dragged)
        editor_.document().select_formation(press.index);
    else if (const auto target = row_at(global))
        editor_.document().move_formation(press.index, *target);
    return true;
}

void FormationListPanel::open_menu(ui::IconButton& button, QMenu* menu)
{
    // popup() returns at once while the menu is still open, so the menu cannot be deleted here and
    // instead deletes itself on closing. Callers hand over a newly made menu and must not keep it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(button.mapToGlobal(QPoint(0, button.height())));
}

} // namespace corvel::formation_editor
