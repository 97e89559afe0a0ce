#include "main_window/main_window.hpp"

#include "main_window/main_view.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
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

} // namespace

MainWindow::MainWindow(QWidget* parent) : ui::FramelessWindow(parent)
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

    auto* mark = new QLabel(title_bar());
    mark->setObjectName(QStringLiteral("app-mark"));
    auto* title = new QLabel(windowTitle(), title_bar());
    title->setProperty("role", "window-title");
    auto* theme_button = ui::theme_toggle_button(title_bar());
    const auto sync_mark = [mark] {
        mark->setPixmap(ui::icon_pixmap("icons/corvel.svg", ui::theme().foreground, ui::ICON_SIZE_MEDIUM,
                                        mark->devicePixelRatioF()));
    };
    sync_mark();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, sync_mark);
    title_bar()->content()->addWidget(mark);
    title_bar()->content()->addWidget(title);
    title_bar()->content()->addStretch(1);
    title_bar()->content()->addWidget(theme_button);

    view_ = new MainView(this);
    set_content(view_);
}

} // namespace corvel::main_window
