#include "layout_editor/window_list.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/window_row.hpp"
#include "ui/builders.hpp"
#include "ui/metrics.hpp"

#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>

namespace corvel::layout_editor {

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
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("window-list-content"));
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, ui::rem(0.75));
    column_->setSpacing(0);
    column_->addStretch(1);
    setWidget(content_);
    connect(&document, &LayoutDocument::changed, this, &WindowList::sync);
}

void WindowList::sync()
{
    auto sections = window_sections(document_.entries(), document_.docked());
    if (sections != sections_) {
        sections_ = std::move(sections);
        rebuild();
    }
    sync_selection();
}

void WindowList::rebuild()
{
    const bool had_focus = content_->isAncestorOf(QApplication::focusWidget());
    while (column_->count() > 1) {
        auto* item = column_->takeAt(0);
        // Later: the rebuild may run inside a click of one of these rows.
        item->widget()->setParent(nullptr);
        item->widget()->deleteLater();
        delete item;
    }
    rows_.clear();
    int position = 0;
    for (const auto& section : sections_) {
        auto* header = new QWidget;
        auto* header_box = new QVBoxLayout(header);
        header_box->setContentsMargins(ui::rem(0.75), ui::rem(0.75), ui::rem(0.75), ui::rem(0.125));
        const auto category = category_name(section.category);
        header_box->addWidget(
            ui::section_header(translate("layoutEditor.category." + std::string(category)),
                               QStringLiteral("%1/%2").arg(section.open_count).arg(section.rows.size())));
        column_->insertWidget(position++, header);
        // Shown now, not when the layout's queued show comes: the tab chain is ordered, and the focus kept, with
        // the rows as they are at the end of this change.
        header->show();
        for (const auto& model : section.rows) {
            auto* row = new WindowRow(model);
            connect(row, &WindowRow::clicked, this,
                    [this, id = model.id, open = model.open] { document_.select_window(id, open); });
            column_->insertWidget(position++, row);
            row->show();
            rows_.push_back(row);
        }
    }
    // The focused row was replaced: the focus stays in the list, on the selected window's row when it has one.
    if (had_focus && !rows_.empty()) {
        const auto& selected = document_.selected();
        const auto found =
            std::ranges::find_if(rows_, [&](const WindowRow* row) { return selected && row->model().id == *selected; });
        (found != rows_.end() ? *found : rows_.front())->setFocus(Qt::OtherFocusReason);
    }
}

void WindowList::sync_selection()
{
    const auto& selected = document_.selected();
    for (auto* row : rows_)
        row->set_selected(selected && *selected == row->model().id);
}

} // namespace corvel::layout_editor
