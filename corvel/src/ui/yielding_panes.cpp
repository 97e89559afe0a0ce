#include "ui/yielding_panes.hpp"

#include <QEvent>
#include <QLayout>

#include <algorithm>

namespace corvel::ui {
namespace {

class YieldingPanes final : public QObject {
public:
    YieldingPanes(QWidget& container, std::vector<PaneWidth> panes, int centre_least)
        : QObject(&container), container_(container), panes_(std::move(panes)), centre_least_(centre_least)
    {
        // Fitted once the container has its size: its width before it is laid out would narrow the panes for nothing.
        // Panes built after the window is shown meet a container that has its size already.
        container.installEventFilter(this);
        if (container.isVisible())
            fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &container_ && event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        // The row's margins and its gaps, one beside each side pane, are room no pane has.
        int room = container_.contentsRect().width();
        if (const auto* row = container_.layout()) {
            const auto margins = row->contentsMargins();
            room -= margins.left() + margins.right() + std::max(0, row->spacing()) * static_cast<int>(panes_.size());
        }
        const auto widths = yielded_widths(panes_, room, centre_least_);
        for (std::size_t index = 0; index < panes_.size(); ++index)
            if (panes_[index].pane->width() != widths[index] || panes_[index].pane->minimumWidth() != widths[index])
                panes_[index].pane->setFixedWidth(widths[index]);
    }

    QWidget& container_;
    std::vector<PaneWidth> panes_;
    int centre_least_;
};

} // namespace

std::vector<int> yielded_widths(const std::vector<PaneWidth>& panes, int room, int centre_least)
{
    int wanted = centre_least;
    int can_give = 0;
    for (const auto& pane : panes) {
        wanted += pane.width;
        can_give += pane.width - pane.least;
    }
    const int short_by = std::clamp(wanted - room, 0, can_give);
    std::vector<int> widths;
    int given = 0;
    for (std::size_t index = 0; index < panes.size(); ++index) {
        const auto& pane = panes[index];
        // The last pane gives what the rounding of the others left over.
        const int share = index + 1 == panes.size()
                              ? short_by - given
                              : (can_give > 0 ? short_by * (pane.width - pane.least) / can_give : 0);
        const int gives = std::min(share, pane.width - pane.least);
        given += gives;
        widths.push_back(pane.width - gives);
    }
    return widths;
}

void yield_panes_to_centre(QWidget& container, std::vector<PaneWidth> panes, int centre_least)
{
    new YieldingPanes(container, std::move(panes), centre_least);
}

} // namespace corvel::ui
