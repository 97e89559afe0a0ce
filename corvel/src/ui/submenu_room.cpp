#include "ui/submenu_room.hpp"

#include "ui/menu_items.hpp"
#include "ui/plain_labels.hpp"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace corvel::ui {
namespace {

// An item's own text, as given, before any eliding.
constexpr const char* full_text_property = "full-text";
// Kept clear between the submenu and its parent or the screen's edge: Qt's placement overlaps a menu by the style's
// submenu overlap and asks for a little more than the bare width.
constexpr int clearance = 8;

QString unescaped(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

class BesideParent final : public QObject {
public:
    explicit BesideParent(QMenu& submenu) : QObject(&submenu), submenu_(submenu)
    {
        submenu.setToolTipsVisible(true);
        connect(&submenu, &QMenu::aboutToShow, this, &BesideParent::fit);
    }

private:
    // The widest the submenu may be: the larger room left or right of its parent, on the parent's screen.
    int room() const
    {
        const auto* parent = qobject_cast<const QMenu*>(submenu_.parentWidget());
        if (parent == nullptr || !parent->isVisible() || parent->screen() == nullptr)
            return 0;
        const auto screen = parent->screen()->availableGeometry();
        const auto beside = parent->geometry();
        return std::max(screen.right() - beside.right(), beside.left() - screen.left()) - clearance;
    }

    void fit()
    {
        const auto items = submenu_.actions();
        for (auto* item : items) {
            if (item->isSeparator())
                continue;
            if (!item->property(full_text_property).isValid())
                item->setProperty(full_text_property, item->text());
            item->setText(item->property(full_text_property).toString());
            item->setToolTip({});
        }
        const int most = room();
        submenu_.ensurePolished();
        if (most <= 0 || submenu_.sizeHint().width() <= most)
            return;
        const QFontMetricsF metrics(submenu_.font());
        qreal widest = 0;
        for (auto* item : items)
            widest = std::max(widest, metrics.horizontalAdvance(unescaped(item->text())));
        // The items' icons, margins and arrows take the same room in every row: the texts get what is left, less
        // a little more each round where the style measures a row wider than its text.
        qreal text_room = widest - (submenu_.sizeHint().width() - most);
        for (int round = 0; round < 8 && text_room > 0; ++round, text_room -= clearance) {
            for (auto* item : items) {
                const auto full = unescaped(item->property(full_text_property).toString());
                if (item->isSeparator() || metrics.horizontalAdvance(full) <= text_room)
                    continue;
                item->setText(menu_text(metrics.elidedText(full, Qt::ElideMiddle, text_room)));
                item->setToolTip(wrapping_tooltip(full));
            }
            if (submenu_.sizeHint().width() <= most)
                return;
        }
    }

    QMenu& submenu_;
};

} // namespace

void hold_beside_parent(QMenu& submenu)
{
    new BesideParent(submenu);
}

} // namespace corvel::ui
