#include "layout_editor/window_list.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/window_row.hpp"
#include "ui/builders.hpp"
#include "ui/metrics.hpp"

#include <QVBoxLayout>

namespace corvel::layout_editor {

WindowList::WindowList(LayoutEditor& editor) : editor_(editor)
{
    setObjectName(QStringLiteral("window-list"));
    setFixedWidth(240);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setProperty("role", "window-list");
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("window-list-content"));
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, ui::rem(0.75));
    column_->setSpacing(0);
    column_->addStretch(1);
    setWidget(content_);
}

void WindowList::sync()
{
    auto sections = window_sections(editor_.entries(), editor_.docked());
    if (sections != sections_) {
        sections_ = std::move(sections);
        rebuild();
    }
    sync_selection();
}

void WindowList::rebuild()
{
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
        for (const auto& model : section.rows) {
            auto* row = new WindowRow(model);
            connect(row, &WindowRow::clicked, this,
                    [this, id = model.id, open = model.open] { editor_.select_window(id, open); });
            column_->insertWidget(position++, row);
            rows_.push_back(row);
        }
    }
}

void WindowList::sync_selection()
{
    const auto& selected = editor_.selected();
    for (auto* row : rows_)
        row->set_selected(selected && *selected == row->model().id);
}

} // namespace corvel::layout_editor
