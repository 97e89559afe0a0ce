/*
 * Shows one checkbox row per copy group of the source's kind and reports the user's clicks without
 * storing them. The ticks belong to the caller: a click only emits a signal, and the boxes follow
 * the ticks passed to the next sync. Rows are rebuilt only when the kind changes, while labels and
 * ticks are renewed on every sync. The two size hints let a layout shrink the list before it has
 * to scroll at full height.
 */
#include "copy/copy_group_list.hpp"

#include "i18n/i18n.hpp"
#include "ui/check_box.hpp"
#include "ui/focus_ring.hpp"
#include "ui/metrics.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvel::copy {
namespace {

constexpr int MAX_HEIGHT = 220;
constexpr int LEAST_ROWS = 2;

// A string_view need not end in a null character, so its length is passed along.
QString id_text(std::string_view id)
{
    return QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
}

} // namespace

CopyGroupList::CopyGroupList(QWidget* parent) : QScrollArea(parent), rows_(new QWidget), column_(new QVBoxLayout(rows_))
{
    setObjectName(QStringLiteral("copy-groups"));
    ui::ring_scroll_area(*this);
    setAccessibleName(translate("copyPanel.copyOptions"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Maximum makes the height of sizeHint a ceiling, while the layout may still shrink the list
    // down to minimumSizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column_->setContentsMargins(0, ui::rem(0.25), 0, ui::rem(0.25));
    column_->setSpacing(0);
    setWidget(rows_);
}

void CopyGroupList::sync(corvel_core::SettingsKind kind, const CopyGroupTicks& ticks)
{
    // kind_ starts out empty, so the first sync builds the rows whatever the kind.
    if (kind != kind_) {
        kind_ = kind;
        for (const auto& [group, box] : boxes_) {
            auto* row = box->parentWidget();
            // Deletion waits for the event loop, so hiding the row now takes it out of the
            // layout's heights at once.
            row->hide();
            // A click on one of these boxes may be what led here.
            row->deleteLater();
        }
        boxes_.clear();
        for (const auto& group : applicable_copy_groups(kind)) {
            auto* row = new QWidget(rows_);
            row->setObjectName(QStringLiteral("group-row-") + id_text(group.id));
            row->setProperty("role", "group-row");
            row->setAttribute(Qt::WA_StyledBackground);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(ui::rem(1), ui::rem(0.375), ui::rem(1), ui::rem(0.375));
            auto* box = new ui::CheckBox(QStringLiteral("group-") + id_text(group.id), row);
            layout->addWidget(box);
            layout->addStretch(1);
            column_->addWidget(row);
            row->show();
            // clicked comes from the user only; setChecked below does not emit it, so a sync is
            // not echoed as a choice.
            connect(box, &QCheckBox::clicked, this,
                    [this, id = std::string(group.id)](bool checked) { emit toggled(id, checked); });
            boxes_.emplace_back(&group, box);
        }
    }
    for (const auto& [group, box] : boxes_) {
        // A checkbox reads '&' as a shortcut mark: "Camera & graphics" must show its ampersand.
        box->setText(translate("copyGroups." + std::string(group->id)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        box->setChecked(copy_group_ticked(*group, ticks));
    }
    rows_->adjustSize();
    updateGeometry();
}

QSize CopyGroupList::sizeHint() const
{
    // Tall enough for every row up to the limit, so the list scrolls only beyond it.
    return {QScrollArea::sizeHint().width(), std::min(MAX_HEIGHT, rows_->sizeHint().height())};
}

QSize CopyGroupList::minimumSizeHint() const
{
    // With margins of 4 px each and rows of 30 px, two or more rows give 8 + 60 = 68 px, and a
    // single row gives 38.
    const auto margins = column_->contentsMargins();
    int least = margins.top() + margins.bottom();
    // Rows on their way out are hidden, and count for nothing.
    int rows = 0;
    for (int index = 0; index < column_->count() && rows < LEAST_ROWS; ++index)
        if (const auto* item = column_->itemAt(index); !item->isEmpty()) {
            least += item->sizeHint().height();
            ++rows;
        }
    return {QScrollArea::minimumSizeHint().width(), std::min(least, sizeHint().height())};
}

} // namespace corvel::copy
