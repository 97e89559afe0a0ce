#include "ui/lazy_column.hpp"

#include "ui/retire.hpp"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

namespace corvel::ui {
namespace {

// The height the column gives `widget` at the width `width`: its hint within its minimum and maximum.
int laid_out_height(const QWidget& widget, int width)
{
    const QWidgetItem item(const_cast<QWidget*>(&widget));
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

} // namespace

LazyColumn::LazyColumn(QScrollArea& scroll, QVBoxLayout& column, Build build, Around around)
    : QObject(&scroll), scroll_(scroll), column_(column), build_(std::move(build)), around_(std::move(around))
{
    column_.setSpacing(0);
    scroll_.viewport()->installEventFilter(this);
    connect(scroll_.verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyColumn::fill_view);
    lay_out();
}

void LazyColumn::set_items(std::vector<Item> items)
{
    std::unordered_multimap<std::string, QWidget*> kept;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (built_[i] != nullptr)
            kept.emplace(items_[i].key, built_[i]);
    items_ = std::move(items);
    built_.assign(items_.size(), nullptr);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (const auto found = kept.find(items_[i].key); found != kept.end()) {
            built_[i] = found->second;
            kept.erase(found);
        }
    for (const auto& [key, gone] : kept) {
        // Out of the list at once (no search of its children finds it), deleted once the event loop runs again:
        // the change may come from a click of this very row.
        gone->setParent(nullptr);
        retire(gone);
    }
    lay_out();
    fill_view();
}

std::vector<QWidget*> LazyColumn::built_rows() const
{
    std::vector<QWidget*> rows;
    for (auto* row : built_)
        if (row != nullptr)
            rows.push_back(row);
    return rows;
}

QWidget& LazyColumn::build_now(std::size_t index)
{
    if (built_[index] == nullptr) {
        (void)build_row(index);
        lay_out();
        column_.activate();
        emit rows_built();
    }
    return *built_[index];
}

QWidget* LazyColumn::build_row(std::size_t index)
{
    if (built_[index] == nullptr) {
        built_[index] = build_(index);
        built_[index]->setParent(scroll_.widget());
    }
    return built_[index];
}

int LazyColumn::shape_height(int shape)
{
    for (const auto& [known, height] : shape_heights_)
        if (known == shape)
            return height;
    // The first row of the shape, built and polished, gives it for every other.
    int height = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].shape == shape) {
            auto* measured = build_row(i);
            measured->ensurePolished();
            height = laid_out_height(*measured, scroll_.viewport()->width());
            break;
        }
    shape_heights_.emplace_back(shape, height);
    return height;
}

int LazyColumn::height_of(std::size_t index)
{
    const auto* row = built_[index];
    return row == nullptr ? shape_height(items_[index].shape) : laid_out_height(*row, scroll_.viewport()->width());
}

int LazyColumn::measure_shapes()
{
    int tallest = 0;
    for (const auto& item : items_)
        tallest = std::max(tallest, shape_height(item.shape));
    return tallest;
}

bool LazyColumn::build_near_view()
{
    const int tallest = measure_shapes();
    // Enough past either edge that Tab always finds the next row built and a wheel step finds its rows built.
    const int margin = 2 * tallest;
    const int scrolled = scroll_.verticalScrollBar()->value();
    const int from = scrolled - margin;
    const int to = scrolled + scroll_.viewport()->height() + margin;
    int top = column_.contentsMargins().top();
    for (const auto* widget : around_.before)
        if (!widget->isHidden())
            top += laid_out_height(*widget, scroll_.viewport()->width());
    bool built = false;
    for (std::size_t i = 0; i < items_.size() && top < to; ++i) {
        const int height = height_of(i);
        if (built_[i] == nullptr && top + height > from) {
            (void)build_row(i);
            built = true;
        }
        top += height;
    }
    return built;
}

void LazyColumn::lay_out()
{
    // Measured first, so that a row built for its measure is placed in this pass.
    (void)measure_shapes();
    while (auto* item = column_.takeAt(0))
        delete item;
    for (auto* widget : around_.before)
        column_.addWidget(widget);
    int unbuilt = 0;
    const auto hold_place = [&] {
        if (unbuilt > 0)
            column_.addSpacing(unbuilt);
        unbuilt = 0;
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* row = built_[i];
        if (row == nullptr) {
            unbuilt += shape_height(items_[i].shape);
            continue;
        }
        hold_place();
        column_.addWidget(row);
        row->show();
    }
    hold_place();
    for (auto* widget : around_.after)
        column_.addWidget(widget);
    if (around_.filler != nullptr)
        column_.addWidget(around_.filler, 1);
    // Holds the rows at the top when nothing fills the room below them.
    column_.addStretch(0);
}

void LazyColumn::fill_view()
{
    // Placing the rows can move the scroll bar, which asks again from inside the layout's own pass.
    if (filling_)
        return;
    filling_ = true;
    bool built = false;
    while (build_near_view()) {
        built = true;
        lay_out();
        // Placed now, not at the next layout pass, so a new row never shows for a frame at the top.
        column_.activate();
    }
    filling_ = false;
    if (built)
        emit rows_built();
}

bool LazyColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_.viewport() && event->type() == QEvent::Resize)
        fill_view();
    return QObject::eventFilter(watched, event);
}

} // namespace corvel::ui
