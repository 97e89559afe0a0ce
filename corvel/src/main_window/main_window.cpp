#include "main_window/main_window.hpp"

#include "i18n/i18n.hpp"
#include "main_window/main_view.hpp"
#include "main_window/settings_panel.hpp"
#include "store/store.hpp"
#include "ui/reading_order.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/popover.hpp"
#include "ui/theme.hpp"
#include "ui/theme_toggle.hpp"
#include "ui/title_bar.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace corvel::main_window {
namespace {

constexpr QSize initial_size(1000, 700);
constexpr QSize minimum_size(1000, 600);

// The mark and the product name, never translated.
QWidget* title_box()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("title-box"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.5));
    row->addStretch(1);
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("app-mark"));
    const auto paint_mark = [mark] {
        mark->setPixmap(ui::icon_pixmap("icons/corvel.svg", ui::theme().foreground, ui::ICON_SIZE_SMALL,
                                        mark->devicePixelRatioF()));
    };
    paint_mark();
    QObject::connect(&ui::Theme::instance(), &ui::Theme::changed, mark, paint_mark);
    auto* name = new QLabel(QStringLiteral("CORVEL"));
    name->setObjectName(QStringLiteral("app-title"));
    name->setProperty("role", "app-title");
    row->addWidget(mark);
    row->addWidget(name);
    row->addStretch(1);
    return box;
}

} // namespace

MainWindow::MainWindow(corvel_core::WebEndpoints endpoints, QWidget* parent)
    : ui::FramelessWindow(parent), tab_chain_(*this)
{
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(QStringLiteral("Corvel"));
    setMinimumSize(minimum_size);
    resize(initial_size);
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        auto bounds = QRect(QPoint(0, 0), initial_size);
        bounds.moveCenter(screen->availableGeometry().center());
        move(bounds.topLeft());
    }

    view_ = new MainView(std::move(endpoints), this);
    set_content(view_);

    title_bar()->set_centre(title_box());
    settings_ = new ui::IconButton("settings", "icons/settings.svg", "titleBar.settings", title_bar());
    theme_ = ui::theme_toggle_button(title_bar());
    refresh_ = new ui::IconButton("refresh", "icons/refresh-cw.svg", "common.refresh", title_bar());
    new ui::Popover(QStringLiteral("settings-popover"), *settings_, &view_->settings_panel());
    connect(refresh_, &QToolButton::clicked, view_, &MainView::refresh_clicked);
    auto* buttons = title_bar()->content();
    buttons->addStretch(1);
    buttons->setSpacing(ui::rem(0.25));
    buttons->addWidget(settings_);
    buttons->addWidget(theme_);
    buttons->addWidget(refresh_);
    buttons->addSpacing(ui::rem(0.5));

    connect(view_, &MainView::synced, this, &MainWindow::sync_title_bar);
    sync_title_bar();
    // The window opens with the focus on its content, not on the first button, whose ring would greet the user;
    // the first Tab goes on from there.
    view_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::sync_title_bar()
{
    refresh_->set_busy(view_->store().loading());
    // Rows come and go with syncs; Tab follows the new ones in the order they are shown.
    tab_chain_.update();
}

} // namespace corvel::main_window
