/*
 * Builds the controls that float over the canvas and ties them to one LayoutDocument. Control runs
 * one way: a click handler only calls the document, and sync() copies the document's state back
 * into labels, check marks and icons. No signal of the document is connected here, so a change
 * shows only after sync() has been called. The controls sit in two groups inside an outer layout,
 * and fit_to() turns that layout between a row and a column without touching the groups.
 */
#include "layout_editor/canvas_toolbar.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_document.hpp"
#include "ui/icon_button.hpp"
#include "ui/metrics.hpp"
#include "ui/option_chips.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace corvel::layout_editor {
namespace {

// The divider with its spacing, in a box of its own so that it can go with the row it divides.
QWidget* divider()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(ui::rem(0.25), 0, ui::rem(0.25), 0);
    auto* line = new QWidget;
    // The stylesheet in sync_colours() selects on this role, so the two texts have to match or the
    // line loses its colour.
    line->setProperty("role", "toolbar-divider");
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedSize(1, ui::rem(1));
    row->addWidget(line);
    return box;
}

// The layout is installed on `group` by its constructor, so the group owns it. Margins are zero
// because the outer layout already supplies the space around both groups.
QHBoxLayout* group_row(QWidget& group)
{
    auto* row = new QHBoxLayout(&group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.25));
    return row;
}

QLabel* monospace_label()
{
    // Digits of equal width keep a figure from jittering as its value changes.
    auto* label = new QLabel;
    label->setProperty("role", "toolbar-figure");
    label->setFont(ui::monospace_font(ui::SMALL_TEXT_PX));
    return label;
}

ui::IconButton* toggle(const char* id, const char* icon, const char* tooltip_key)
{
    auto* button = new ui::IconButton(id, icon, tooltip_key);
    button->setCheckable(true);
    return button;
}

} // namespace

CanvasToolbar::CanvasToolbar(LayoutDocument& document, QWidget* parent) : QFrame(parent), document_(document)
{
    setObjectName(QStringLiteral("canvas-toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    // Presses between the controls must not reach the canvas (a pan, or clearing the selection).
    setAttribute(Qt::WA_NoMousePropagation);
    rows_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    rows_->setContentsMargins(ui::rem(0.5), ui::rem(0.125), ui::rem(0.125), ui::rem(0.125));
    rows_->setSpacing(ui::rem(0.25));
    // Both groups start without a parent; adding them to rows_ further down makes them children of
    // the toolbar, which then deletes them.
    auto* place = new QWidget;
    place->setObjectName(QStringLiteral("canvas-toolbar-place"));
    auto* row = group_row(*place);
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("canvas-toolbar-view"));

    screen_size_ = monospace_label();
    screen_size_->setObjectName(QStringLiteral("screen-size"));
    row->addWidget(screen_size_);
    row->addWidget(divider());
    // The order of the two labels carries meaning: the handler takes index 0 as in space and
    // anything else as docked, and sync() selects by the same numbers.
    location_ = ui::option_chips(QStringLiteral("location"),
                                 {translate("layoutEditor.inSpace"), translate("layoutEditor.docked")}, 0,
                                 [this](int index) { document_.set_docked(index != 0); });
    location_->setFixedWidth(150);
    // The location is a control of its own here, so Tab reaches each chip and Space picks it.
    for (auto* chip : location_->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        chip->setFocusPolicy(Qt::TabFocus);
    row->addWidget(location_);
    rows_->addWidget(place, 0, Qt::AlignLeft);
    // This divider belongs to the outer layout and not to a group, so fit_to() can hide it when
    // the groups are stacked.
    rows_divider_ = divider();
    rows_->addWidget(rows_divider_);
    // From here `row` is the second group's layout, so the controls below land in `view`.
    row = group_row(*view);
    snap_ = toggle("snap", "icons/magnet.svg", "layoutEditor.snap");
    // The connection is to clicked and not toggled: setChecked() in sync() emits toggled, which
    // would flip the document's flag again.
    connect(snap_, &QToolButton::clicked, this, [this] { document_.toggle_snap(); });
    row->addWidget(snap_);
    show_closed_ = toggle("show-closed", "icons/eye-off.svg", "layoutEditor.showClosed");
    connect(show_closed_, &QToolButton::clicked, this, [this] { document_.toggle_show_closed(); });
    row->addWidget(show_closed_);
    row->addWidget(divider());
    auto* zoom_out = new ui::IconButton("zoom-out", "icons/minus.svg", "layoutEditor.zoomOut");
    connect(zoom_out, &QToolButton::clicked, this, [this] { document_.zoom_out_clicked(); });
    row->addWidget(zoom_out);
    zoom_ = monospace_label();
    zoom_->setObjectName(QStringLiteral("zoom-percent"));
    // A fixed width holds the buttons on both sides still when the text grows, as from 90% to
    // 100%.
    zoom_->setFixedWidth(40);
    zoom_->setAlignment(Qt::AlignCenter);
    row->addWidget(zoom_);
    auto* zoom_in = new ui::IconButton("zoom-in", "icons/plus.svg", "layoutEditor.zoomIn");
    connect(zoom_in, &QToolButton::clicked, this, [this] { document_.zoom_in_clicked(); });
    row->addWidget(zoom_in);
    fit_ = new ui::TextButton(QStringLiteral("zoom-fit"), translate("layoutEditor.fit"), ui::ButtonStyle::Ghost,
                              ui::ButtonSize::ExtraSmall);
    fit_->set_icon_path("icons/maximize.svg");
    connect(fit_, &QPushButton::clicked, this, [this] { document_.fit_clicked(); });
    row->addWidget(fit_);
    rows_->addWidget(view, 0, Qt::AlignLeft);

    // The signal covers only later theme changes, so the first colours are set by hand. sync()
    // comes last because it writes to controls that must exist by then.
    sync_colours();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &CanvasToolbar::sync_colours);
    sync();
}

// One stylesheet on the toolbar colours its children too, through their role. The multi-argument
// arg() replaces all places in a single pass, so a percent sign within a colour's text is not
// taken for another placeholder.
void CanvasToolbar::sync_colours()
{
    const auto& colors = ui::theme();
    setStyleSheet(QStringLiteral("QFrame#canvas-toolbar { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                 "QWidget[role=\"toolbar-divider\"] { background: %2; }"
                                 "QLabel[role=\"toolbar-figure\"] { color: %3; }"
                                 "QToolButton:checked { background: %4; }")
                      .arg(ui::css(ui::with_alpha(colors.background, 0.8)), ui::css(colors.border),
                           ui::css(colors.muted_foreground), ui::css(colors.muted)));
}

void CanvasToolbar::fit_to(int room)
{
    // The single row is restored before measuring, divider included. Measured while stacked, the
    // narrower width would fit and the toolbar would never return to one row.
    rows_->setDirection(QBoxLayout::LeftToRight);
    rows_divider_->show();
    if (rows_->totalSizeHint().width() <= room)
        return;
    rows_->setDirection(QBoxLayout::TopToBottom);
    rows_divider_->hide();
}

void CanvasToolbar::sync()
{
    const auto screen = document_.screen_size();
    screen_size_->setText(QStringLiteral("%1 \u00d7 %2").arg(screen.width).arg(screen.height));
    location_->set_selected(document_.docked() ? 1 : 0);
    snap_->setChecked(document_.snap());
    show_closed_->setChecked(document_.show_closed());
    // The icon shows the current state, not what a click would do: an open eye while closed
    // windows are shown.
    show_closed_->set_icon_path(document_.show_closed() ? "icons/eye.svg" : "icons/eye-off.svg");
    // Halfway percentages go to the even neighbour.
    zoom_->setText(QString::number(static_cast<long long>(std::nearbyint(document_.view().zoom * 100.0f))) +
                   QStringLiteral("%"));
    // A default-constructed View counts as the fitted one, so the button is enabled only when the
    // view differs from it.
    fit_->setEnabled(!(document_.view() == View{}));
}

} // namespace corvel::layout_editor
