/*
 * Shows a window of consecutive rows by hiding the menu's other actions, which shrinks the menu's
 * size hint to the limit. Each opening works out anew how many rows fit; the wheel and the arrow
 * keys then move the window while that number stays the same. An event filter on the menu does the
 * moving, and leaves the menu to itself when every row is in view.
 */
#include "ui/menu_height.hpp"

#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QWheelEvent>

#include <algorithm>

namespace corvel::ui {
namespace {

// Shows the rows [first, first + shown) of the menu and hides the others; chevrons mark the rows beyond.
class MenuWindow final : public QObject {
public:
    MenuWindow(QMenu& menu, int max_height)
        : QObject(&menu), menu_(menu), max_height_(max_height), more_above_(marker(menu, "menu-more-above")),
          more_below_(marker(menu, "menu-more-below"))
    {
        menu.setMaximumHeight(max_height);
        menu.installEventFilter(this);
        // Fitted at each opening rather than here, so items added after this call count too.
        connect(&menu, &QMenu::aboutToShow, this, &MenuWindow::fit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &menu_ || shown_ >= static_cast<int>(rows().size()))
            return false;
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            place_markers();
        if (event->type() == QEvent::Wheel) {
            // Each wheel event moves the window by one row, whatever its angle; a positive turn
            // goes up. The event is taken even without a vertical turn, so the menu never handles
            // it.
            const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (turn != 0)
                scroll_to(first_ + (turn > 0 ? -1 : 1));
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                step(key == Qt::Key_Down ? 1 : -1);
                // Taken here, or QMenu would move the active row a second time.
                return true;
            }
        }
        return false;
    }

private:
    // A chevron in the right padding of the first or last row shown, telling that more rows lie beyond.
    static QLabel* marker(QMenu& menu, const char* name)
    {
        auto* label = new QLabel(&menu);
        label->setObjectName(QString::fromLatin1(name));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFixedSize(ICON_SIZE_XSMALL, ICON_SIZE_XSMALL);
        label->hide();
        return label;
    }

    void place_markers()
    {
        const auto all = rows();
        const auto place = [this](QLabel& label, const char* icon, QAction* row, bool more) {
            label.setVisible(more);
            if (!more)
                return;
            label.setPixmap(icon_pixmap(icon, theme().muted_foreground, ICON_SIZE_XSMALL, menu_.devicePixelRatioF()));
            const auto area = menu_.actionGeometry(row);
            label.move(area.right() - ICON_SIZE_XSMALL - 4, area.center().y() - ICON_SIZE_XSMALL / 2);
            label.raise();
        };
        place(*more_above_, "icons/chevron-up.svg", all[first_], first_ > 0);
        // With 10 rows, first_ 3 and shown_ 4, rows 3 to 6 are in view and 3 + 4 < 10 marks more
        // below.
        place(*more_below_, "icons/chevron-down.svg", all[first_ + shown_ - 1],
              first_ + shown_ < static_cast<int>(all.size()));
    }

    QList<QAction*> rows() const
    {
        // Separators are left out, so first_ and shown_ count only real rows and a separator's
        // visibility is never changed here.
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
        // The style's fonts and padding must be in place before the size hint is read.
        menu_.ensurePolished();
        // One row stays even when it alone exceeds the limit. With 10 rows, the first pass hides
        // index 9 and leaves shown_ at 9.
        while (shown_ > 1 && menu_.sizeHint().height() > max_height_)
            all[--shown_]->setVisible(false);
    }

    void scroll_to(int first)
    {
        const auto all = rows();
        // With 4 of 10 rows shown, first_ stays within 0 to 6.
        first_ = std::clamp(first, 0, static_cast<int>(all.size()) - shown_);
        for (int row = 0; row < static_cast<int>(all.size()); ++row)
            all[static_cast<qsizetype>(row)]->setVisible(row >= first_ && row < first_ + shown_);
        place_markers();
        menu_.update();
    }

    // The keyboard moves one row on, wrapping around at the ends as a menu does, and the rows follow it.
    void step(int by)
    {
        const auto all = rows();
        const int count = static_cast<int>(all.size());
        const int current = static_cast<int>(all.indexOf(menu_.activeAction()));
        // Without an active row, Down starts at the first row in view and Up at the last. Adding
        // count keeps the remainder from going negative: Up from row 0 of 10 gives (0 - 1 + 10) %
        // 10 = 9.
        const int next = current < 0 ? (by > 0 ? first_ : first_ + shown_ - 1) : (current + by + count) % count;
        // Scrolls no further than needed: with rows 0 to 3 in view, moving to row 4 makes row 1
        // the first.
        if (next < first_)
            scroll_to(next);
        else if (next >= first_ + shown_)
            scroll_to(next - shown_ + 1);
        // Comes after the scroll, so the row is already visible when it becomes active.
        menu_.setActiveAction(all[next]);
    }

    QMenu& menu_;
    int max_height_;
    QLabel* more_above_;
    QLabel* more_below_;
    int first_ = 0;
    int shown_ = 0;
};

} // namespace

void limit_menu_height(QMenu& menu, int max_height)
{
    // The menu is its parent and deletes it, so no pointer is kept.
    new MenuWindow(menu, max_height);
}

} // namespace corvel::ui
