/*
 * Collects a window's tabbable widgets in a depth-first walk and chains them pairwise with
 * setTabOrder. Inside each widget the children held by its layout come first, in item order, then
 * the remaining ones by position. order_tab_chain relinks on every call, while TabChain::update
 * compares the new list with the one it linked last and relinks only when they differ.
 */
#include "ui/reading_order.hpp"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace corvel::ui {
namespace {

class Walk {
public:
    explicit Walk(QWidget& window) : window_(window) {}

    void visit(QWidget& widget)
    {
        // Visibility is asked relative to the window, so the walk also works before the window
        // itself is shown. Child windows such as dialogs and popups are left out with everything
        // in them.
        if (&widget != &window_ && (widget.isWindow() || !widget.isVisibleTo(&window_)))
            return;
        // A widget with a focus proxy passes its focus on, so it is not listed itself; its
        // children are still visited.
        if (&widget != &window_ && (widget.focusPolicy() & Qt::TabFocus) != 0 && widget.focusProxy() == nullptr)
            order_.push_back(&widget);
        std::unordered_set<const QWidget*> placed;
        if (auto* layout = widget.layout())
            visit_layout(*layout, placed);
        std::vector<QWidget*> loose;
        for (auto* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!placed.contains(child))
                loose.push_back(child);
        // A child at x 50, y 0 comes before one at x 0, y 20; children at the same position keep
        // their order.
        std::ranges::stable_sort(loose, [](const QWidget* a, const QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        for (auto* child : loose)
            visit(*child);
    }

    const std::vector<QWidget*>& order() const { return order_; }

private:
    void visit_layout(QLayout& layout, std::unordered_set<const QWidget*>& placed)
    {
        for (int i = 0; i < layout.count(); ++i) {
            auto* item = layout.itemAt(i);
            if (auto* child = item->widget()) {
                // A layout may hold a widget of another parent; only our own children are visited from here.
                if (child->parentWidget() == layout.parentWidget()) {
                    // Nested layouts fill the same set, so a child placed at any depth is not
                    // visited a second time as a loose one.
                    placed.insert(child);
                    visit(*child);
                }
            }
            else if (auto* inner = item->layout())
                visit_layout(*inner, placed);
        }
    }

    QWidget& window_;
    std::vector<QWidget*> order_;
};

std::vector<QWidget*> reading_order(QWidget& window)
{
    Walk walk(window);
    walk.visit(window);
    return walk.order();
}

void link(const std::vector<QWidget*>& order)
{
    // Front to back, because each call puts the second widget behind the first, which must already
    // have its place.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

void order_tab_chain(QWidget& window)
{
    link(reading_order(window));
}

bool TabChain::update()
{
    const auto order = reading_order(window_);
    // A control deleted since reads as null here, so one made in its place at the same address is linked too.
    if (std::ranges::equal(order, applied_,
                           [](const QWidget* now, const QPointer<QWidget>& before) { return now == before.data(); }))
        return false;
    link(order);
    applied_.assign(order.begin(), order.end());
    return true;
}

} // namespace corvel::ui
