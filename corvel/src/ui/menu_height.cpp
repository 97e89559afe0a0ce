#include "ui/menu_height.hpp"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include <algorithm>

namespace corvel::ui {
namespace {

// Shows the rows [first, first + shown) of the menu and hides the others.
class MenuWindow final : public QObject {
public:
    MenuWindow(QMenu& menu, int max_height) : QObject(&menu), menu_(menu), max_height_(max_height)
    {
        menu.setMaximumHeight(max_height);
        menu.installEventFilter(this);
        connect(&menu, &QMenu::aboutToShow, this, &MenuWindow::fit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &menu_ || shown_ >= static_cast<int>(rows().size()))
            return false;
        if (event->type() == QEvent::Wheel) {
            const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (turn != 0)
                scroll_to(first_ + (turn > 0 ? -1 : 1));
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                step(key == Qt::Key_Down ? 1 : -1);
                return true;
            }
        }
        return false;
    }

private:
    QList<QAction*> rows() const
    {
        QList<QAction*> rows;
        for (auto* action : menu_.actions())
            if (!action->isSeparator())
                rows << action;
        return rows;
    }

    // Shows every row, then hides rows from the end until the menu fits its height.
    void fit()
    {
        const auto all = rows();
        for (auto* action : all)
            action->setVisible(true);
        first_ = 0;
        shown_ = static_cast<int>(all.size());
        menu_.ensurePolished();
        while (shown_ > 1 && menu_.sizeHint().height() > max_height_)
            all[--shown_]->setVisible(false);
    }

    void scroll_to(int first)
    {
        const auto all = rows();
        first_ = std::clamp(first, 0, static_cast<int>(all.size()) - shown_);
        for (int row = 0; row < static_cast<int>(all.size()); ++row)
            all[static_cast<qsizetype>(row)]->setVisible(row >= first_ && row < first_ + shown_);
        menu_.update();
    }

    // The keyboard moves one row on, wrapping around at the ends as a menu does, and the rows follow it.
    void step(int by)
    {
        const auto all = rows();
        const int count = static_cast<int>(all.size());
        const int current = static_cast<int>(all.indexOf(menu_.activeAction()));
        const int next = current < 0 ? (by > 0 ? first_ : first_ + shown_ - 1) : (current + by + count) % count;
        if (next < first_)
            scroll_to(next);
        else if (next >= first_ + shown_)
            scroll_to(next - shown_ + 1);
        menu_.setActiveAction(all[next]);
    }

    QMenu& menu_;
    int max_height_;
    int first_ = 0;
    int shown_ = 0;
};

} // namespace

void limit_menu_height(QMenu& menu, int max_height)
{
    new MenuWindow(menu, max_height);
}

} // namespace corvel::ui
