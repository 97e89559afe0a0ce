/*
 * Builds the row of tabs from the latest scan and marks the one being shown. ServerTabBar::sync()
 * reads the scan from the view's Store, replaces the buttons only if the list of tabs differs,
 * then passes each button its active state and the backup count. A click only tells the view which
 * tab was chosen; the underline and colours move at the next sync().
 */
#include "file_lists/server_tab_bar.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "ui/elided_label.hpp"
#include "ui/focus_ring.hpp"
#include "ui/icons.hpp"
#include "ui/identity.hpp"
#include "ui/metrics.hpp"
#include "ui/style_sheet.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvel::file_lists {
namespace {

constexpr int TAB_BAR_HEIGHT = 40;

// A tab without a server is the backups tab, so its button is named "tab-backups".
std::string_view tab_key(main_view::ServerTab tab)
{
    const auto server = main_view::tab_server(tab);
    return server ? corvel_core::server_word(*server) : std::string_view("backups");
}

QColor accent_of(main_view::ServerTab tab)
{
    const auto server = main_view::tab_server(tab);
    return server ? ui::server_colour(*server) : ui::theme().foreground;
}

} // namespace

ServerTabButton::ServerTabButton(main_view::ServerTab tab, QWidget* parent)
    : QAbstractButton(parent), tab_(tab), marker_(new QLabel), label_(new ui::ElidedLabel)
{
    const auto key = tab_key(tab);
    setObjectName(QStringLiteral("tab-") + QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
    setProperty("role", "server-tab");
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab and chosen by Space; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(TAB_BAR_HEIGHT);
    marker_->setObjectName(QStringLiteral("tab-marker"));
    label_->setObjectName(QStringLiteral("tab-label"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(0.75), 0, ui::rem(0.75), 0);
    row->setSpacing(ui::rem(0.5));
    row->addWidget(marker_);
    row->addWidget(label_);
    // A server's dot and name are set here once; sync() leaves them alone and refreshes only the
    // backups tab's icon and texts.
    if (const auto server = main_view::tab_server(tab)) {
        marker_->setFixedSize(6, 6);
        marker_->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 3px;").arg(ui::css(ui::server_colour(*server))));
        label_->setText(ui::server_display_name(*server));
    }
    else {
        // Exists on the backups tab alone, so the other methods take a non-null count_ to mean
        // that tab.
        count_ = new QLabel;
        count_->setObjectName(QStringLiteral("tab-count"));
        count_->setProperty("role", "tab-count");
        row->addWidget(count_);
    }
    // Lets presses and hovering over the marker or the texts reach the button itself.
    for (auto* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ServerTabButton::sync(bool active, std::size_t backups)
{
    active_ = active;
    setProperty("active", active);
    if (count_ != nullptr) {
        // The icon takes the label's colour.
        const auto& colour = active ? ui::theme().foreground : ui::theme().muted_foreground;
        marker_->setPixmap(ui::icon_pixmap("icons/archive.svg", colour, ui::ICON_SIZE_SMALL, devicePixelRatioF()));
        label_->setText(translate("titleBar.backups"));
        count_->setText(QString::number(backups));
    }
    // Read from the labels, so it must follow their update: the text "Backups" with three backups
    // is announced as "Backups 3".
    setAccessibleName(count_ != nullptr ? label_->text() + QLatin1Char(' ') + count_->text() : label_->text());
    // Property selectors are matched when the style is polished.
    for (auto* widget : std::initializer_list<QWidget*>{this, label_})
        ui::restyle(*widget);
    // A new text or count can change the width that sizeHint() reports, and the underline has to
    // be painted or cleared.
    updateGeometry();
    update();
}

QSize ServerTabButton::sizeHint() const
{
    // The width comes from the layout of the marker and labels, as a plain QAbstractButton knows
    // nothing of its contents.
    return {layout()->sizeHint().width(), TAB_BAR_HEIGHT};
}

void ServerTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn before the early return, because a tab can hold the focus without being the active
    // one.
    if (hasFocus())
        ui::paint_focus_ring(painter, QRectF(rect()).adjusted(2, 4, -2, -4), 6);
    if (!active_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    // The rounded bar is twice as tall as what is seen. At a height of 40 it spans 38 to 42 and
    // the clip keeps 38 to 40, so only the top corners look round and the bottom edge is flat.
    const QRectF underline(ui::rem(0.75), height() - 2, width() - 2 * ui::rem(0.75), 4);
    bar.addRoundedRect(underline, 2, 2);
    painter.setClipRect(QRectF(0, height() - 2, width(), 2));
    painter.fillPath(bar, accent_of(tab_));
}

ServerTabBar::ServerTabBar(main_view::MainView& view, QWidget* parent)
    : QWidget(parent), view_(view), row_(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("server-tabs"));
    setProperty("role", "tab-bar");
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(TAB_BAR_HEIGHT);
    row_->setContentsMargins(ui::rem(0.25), 0, ui::rem(0.25), 0);
    row_->setSpacing(0);
    // Takes up the space to the right of the tabs; sync() inserts each button ahead of it.
    row_->addStretch(1);
}

void ServerTabBar::sync()
{
    const auto scan = view_.store().scan();
    const auto tabs = scan ? main_view::tab_list(*scan) : std::vector<main_view::ServerTab>{};
    // Without a scan the list is empty, which removes the tabs. When nothing differs the buttons
    // stay, and with them the keyboard focus.
    const bool same = std::ranges::equal(tabs, tabs_, {}, {}, &ServerTabButton::tab);
    if (!same) {
        // Later, not now: the click that led here may still be running in one of them.
        for (auto* button : tabs_) {
            // Deletion waits for the event loop, so the old button leaves the layout and the
            // screen now, or it would show beside its replacement.
            row_->removeWidget(button);
            button->hide();
            button->deleteLater();
        }
        tabs_.clear();
        for (const auto tab : tabs) {
            auto* button = new ServerTabButton(tab, this);
            connect(button, &QAbstractButton::clicked, this, [this, tab] { view_.select_server_tab(tab); });
            // The current size is the next free place: the first button goes to 0, the second to
            // 1, both before the stretch.
            row_->insertWidget(static_cast<int>(tabs_.size()), button);
            tabs_.push_back(button);
        }
    }
    const auto shown = scan ? main_view::shown_tab(view_.tab(), *scan) : main_view::ServerTab::None;
    for (auto* button : tabs_)
        button->sync(button->tab() == shown, scan ? scan->backups.size() : 0);
}

} // namespace corvel::file_lists
