#include "ui/scroll_into_view.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>

#include <vector>

namespace corvel::ui {

void scroll_into_view(QWidget& widget)
{
    std::vector<QScrollArea*> areas;
    int depth = 0;
    for (auto* parent = widget.parentWidget(); parent != nullptr; parent = parent->parentWidget(), ++depth)
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            areas.push_back(area);
    // A widget just shown or built is placed by its parents' layouts, each of which asks its own parent's again once
    // it has run, and that request waits for the next pass: one pass a level places it.
    for (int pass = 0; pass <= depth; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The innermost area first: an outer one then scrolls to where the inner one shows it.
    for (auto* area : areas)
        area->ensureWidgetVisible(&widget, 0, 0);
}

} // namespace corvel::ui
