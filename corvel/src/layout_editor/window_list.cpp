/*
 * Flattens the document's window sections into numbered lines and lets a lazy column build the
 * widget for a line from its index. On a document change, sync computes the sections again,
 * rebuilds the lines if they differ, and then marks the selected row among those built. sections_,
 * lines_ and the column's items must describe the same lines in the same order, because build_line
 * and row translate between them by index. A click on a row goes to the document and comes back as
 * a change.
 */
#include "layout_editor/window_list.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/window_row.hpp"
#include "ui/builders.hpp"
#include "ui/lazy_column.hpp"
#include "ui/metrics.hpp"
#include "ui/reading_order.hpp"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace corvel::layout_editor {
namespace {

enum Shape { HEADER, ROW };

// What a line shows, so that a line showing the same is kept when the sections change.
std::string header_key(const WindowSection& section)
{
    return "header:" + std::string(category_name(section.category)) + ":" + std::to_string(section.open_count) + "/" +
           std::to_string(section.rows.size());
}

// Must cover what a row draws or captures from its model, since a kept row is not given a new one.
// The separator keeps the parts apart: without it, id "a" with label "bc" would give the same key
// as id "ab" with label "c". An open, unlocked window ends in "+-".
std::string row_key(const WindowRowModel& model)
{
    return "row:" + model.id + "\x1f" + model.label.toStdString() + "\x1f" + model.icon + (model.open ? "+" : "-") +
           (model.locked ? "+" : "-");
}

} // namespace

WindowList::WindowList(LayoutDocument& document) : document_(document)
{
    setObjectName(QStringLiteral("window-list"));
    setFixedWidth(240);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the rows themselves; the list scrolls to the focused one.
    setFocusPolicy(Qt::NoFocus);
    setProperty("role", "window-list");
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("window-list-content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, ui::rem(0.75));
    setWidget(content);
    column_ = new ui::LazyColumn(*this, *column, [this](std::size_t index) { return build_line(index); }, {});
    // New rows join Tab's chain where they are shown.
    connect(column_, &ui::LazyColumn::rows_built, this, [this] { ui::order_tab_chain(*window()); });
    // The constructor does not fill the list; the lines come with the first change or a direct
    // call of sync.
    connect(&document, &LayoutDocument::changed, this, &WindowList::sync);
}

void WindowList::sync()
{
    auto sections = window_sections(document_.entries(), document_.docked());
    if (sections != sections_) {
        sections_ = std::move(sections);
        rebuild();
    }
    // Runs even when the sections are equal, because a change of the selection alone leaves them
    // so.
    sync_selection();
}

// Header lines hold no row number and are skipped. The cast relies on build_line returning a
// WindowRow for each line that has one.
WindowRow* WindowList::row(const std::string& id) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (const auto& line = lines_[i]; line.row && sections_[line.section].rows[*line.row].id == id)
            return static_cast<WindowRow*>(column_->built(i));
    return nullptr;
}

void WindowList::rebuild()
{
    // Noted before the items are replaced, as that can delete the focused row; the QPointer then
    // turns null instead of dangling.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const bool had_focus = widget()->isAncestorOf(focused);
    lines_.clear();
    std::vector<ui::LazyColumn::Item> items;
    for (std::size_t k = 0; k < sections_.size(); ++k) {
        const auto& section = sections_[k];
        lines_.push_back({k, std::nullopt});
        items.push_back({header_key(section), HEADER});
        for (std::size_t r = 0; r < section.rows.size(); ++r) {
            lines_.push_back({k, r});
            items.push_back({row_key(section.rows[r]), ROW});
        }
    }
    // lines_ has to be complete by now, because build_line reads it whenever the column asks for a
    // widget.
    column_->set_items(std::move(items));
    // The focused row was replaced: the focus stays in the list, on the selected window's row when it is built.
    if (!had_focus || widget()->isAncestorOf(focused))
        return;
    const auto& selected = document_.selected();
    auto* target = selected ? row(*selected) : nullptr;
    // The selected row may lie outside the built part, or nothing may be selected; the first built
    // row then takes the focus, past any headers.
    if (target == nullptr)
        for (auto* built : column_->built_rows())
            if (auto* window_row = qobject_cast<WindowRow*>(built)) {
                target = window_row;
                break;
            }
    if (target != nullptr)
        target->setFocus(Qt::OtherFocusReason);
}

QWidget* WindowList::build_line(std::size_t index)
{
    const auto& line = lines_[index];
    const auto& section = sections_[line.section];
    if (!line.row) {
        auto* header = new QWidget;
        auto* header_box = new QVBoxLayout(header);
        header_box->setContentsMargins(ui::rem(0.75), ui::rem(0.75), ui::rem(0.75), ui::rem(0.125));
        const auto category = category_name(section.category);
        header_box->addWidget(
            ui::section_header(translate("layoutEditor.category." + std::string(category)),
                               QStringLiteral("%1/%2").arg(section.open_count).arg(section.rows.size())));
        return header;
    }
    const auto& model = section.rows[*line.row];
    auto* made = new WindowRow(model);
    const auto& selected = document_.selected();
    made->set_selected(selected && *selected == model.id);
    // The id and open state are copied because model refers into sections_, which the next change
    // replaces. They stay right for a kept row, since both are part of its key.
    connect(made, &WindowRow::clicked, this,
            [this, id = model.id, open = model.open] { document_.select_window(id, open); });
    return made;
}

// Lines not built yet need no update here: build_line reads the selection when it makes them.
void WindowList::sync_selection()
{
    const auto& selected = document_.selected();
    for (auto* built : column_->built_rows())
        if (auto* window_row = qobject_cast<WindowRow*>(built))
            window_row->set_selected(selected && *selected == window_row->model().id);
}

} // namespace corvel::layout_editor
