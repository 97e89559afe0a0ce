/*
 * Switches the main content between a loading page, an empty page and the body with the browser
 * pane, according to the store's scan. The constructor makes only the loading page; build_pages()
 * adds the body, and sync() makes the empty page when it is first needed. Each sync() also sets
 * the translated texts again, so they follow a change of language. focus_target() depends on the
 * page the last sync() chose.
 */
#include "main_window/content_states.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_window/browser_pane.hpp"
#include "settings_panel/settings_folder_actions.hpp"
#include "store/store.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/spinner.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvel::main_window {
namespace {

// Starts a column with a stretch above its contents. The caller must add an equal stretch after
// its last widget, or the contents sit at the bottom instead of the middle.
QVBoxLayout* centred_column(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setSpacing(ui::rem(0.75));
    column->addStretch(1);
    return column;
}

QLabel* centred_text(const char* role)
{
    auto* label = new QLabel;
    label->setProperty("role", role);
    label->setAlignment(Qt::AlignCenter);
    // Wrapping lets a long text grow downwards instead of forcing the page wider.
    label->setWordWrap(true);
    return label;
}

// The reason's text, its path breakable after every separator: a long path has no space to wrap at.
QString empty_reason_text(const corvel_core::EmptyRootReason& reason)
{
    using Kind = corvel_core::EmptyRootReason::Kind;
    QString path = QString::fromStdString(reason.path);
    // A zero-width space follows each separator, so "a/b" can wrap after the slash yet looks the
    // same. The result is for display only: it no longer names the folder.
    path.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B")).replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    switch (reason.kind) {
    case Kind::no_install_folder:
        return translate("empty.reason.noInstallFolder", {{"path", path}});
    case Kind::no_profile_folder:
        return translate("empty.reason.noProfileFolder", {{"path", path}});
    case Kind::unreadable_folder:
        return translate("empty.reason.unreadableFolder",
                         {{"path", path}, {"reason", QString::fromStdString(reason.detail)}});
    }
    // Reached only by a kind the switch does not handle, which yields an empty text.
    return {};
}

} // namespace

ContentStates::ContentStates(main_view::MainView& view)
    : QStackedWidget(&view), view_(view), loading_page_(new QWidget), loading_text_(centred_text("state-hint"))
{
    setObjectName(QStringLiteral("content"));

    loading_page_->setObjectName(QStringLiteral("loading-state"));
    loading_text_->setObjectName(QStringLiteral("loading"));
    auto* loading = centred_column(loading_page_);
    loading->addWidget(new ui::Spinner(ui::rem(1.5)), 0, Qt::AlignHCenter);
    loading->addWidget(loading_text_);
    loading->addStretch(1);
    addWidget(loading_page_);
}

// Must run before sync() can show anything but the loading page: sync() takes a null browser_ to
// mean that the body is not built yet. Call it once, as each call adds another body page.
void ContentStates::build_pages()
{
    body_page_ = new QWidget;
    body_page_->setObjectName(QStringLiteral("body"));
    body_ = new QHBoxLayout(body_page_);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    browser_ = new BrowserPane(view_);
    body_->addWidget(browser_, 1);

    addWidget(body_page_);
}

// Creates the widgets without their texts; sync() fills those in right after this call and on
// later passes.
void ContentStates::build_empty_page()
{
    empty_page_ = new QWidget;
    empty_title_ = centred_text("state-title");
    empty_description_ = centred_text("state-hint");
    empty_reason_ = centred_text("state-hint");
    empty_reason_->setObjectName(QStringLiteral("empty-reason"));
    // The reason contains a folder path and error detail, so it is shown literally: Qt's automatic
    // format could take characters in them for markup.
    empty_reason_->setTextFormat(Qt::PlainText);
    set_custom_path_ =
        new ui::TextButton(QStringLiteral("set-custom-path"), {}, ui::ButtonStyle::Outline, ui::ButtonSize::Small);
    empty_page_->setObjectName(QStringLiteral("empty-state"));
    auto* empty = centred_column(empty_page_);
    auto* rocket = new QLabel;
    rocket->setObjectName(QStringLiteral("empty-icon"));
    rocket->setAlignment(Qt::AlignCenter);
    empty->addWidget(rocket);
    empty->addWidget(empty_title_);
    empty->addWidget(empty_description_);
    empty->addWidget(empty_reason_);
    set_custom_path_->set_icon_path("icons/folder-open.svg");
    empty->addSpacing(ui::rem(0.5));
    empty->addWidget(set_custom_path_, 0, Qt::AlignHCenter);
    connect(set_custom_path_, &QPushButton::clicked, this, [this] { settings_panel::pick_eve_folder(view_); });
    empty->addStretch(1);
    // The icon's colour is drawn into the pixmap, so a new theme needs a new pixmap. The same
    // lambda paints it now and on each theme change.
    const auto paint_rocket = [rocket] {
        rocket->setPixmap(
            ui::icon_pixmap("icons/rocket.svg", ui::theme().muted_foreground, 48, rocket->devicePixelRatioF()));
    };
    paint_rocket();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, paint_rocket);
    addWidget(empty_page_);
}

void ContentStates::sync()
{
    loading_text_->setText(translate("common.loading"));
    // Before build_pages() has run there is no other page to choose, so only the loading text is
    // updated.
    if (browser_ == nullptr)
        return;
    // No scan means loading; a scan with neither servers nor backups means empty. Backups alone
    // are enough to show the body.
    const auto scan = view_.store().scan();
    if (!scan)
        setCurrentWidget(loading_page_);
    else if (scan->servers.empty() && scan->backups.empty()) {
        // Built the first time it is shown: a root with files never needs it.
        if (empty_page_ == nullptr)
            build_empty_page();
        empty_title_->setText(translate("empty.noEveInstallations"));
        empty_description_->setText(translate("empty.noEveInstallationsDesc"));
        set_custom_path_->set_label(translate("settings.setCustomPath"));
        const auto& reason = scan->empty_reason;
        empty_reason_->setText(reason ? empty_reason_text(*reason) : QString());
        // Hidden when the scan gives no reason, so the label takes no room in the column.
        empty_reason_->setVisible(reason.has_value());
        setCurrentWidget(empty_page_);
    }
    else {
        // Synced before the switch, so the body comes forward with its current contents.
        browser_->sync();
        setCurrentWidget(body_page_);
    }
}

QWidget* ContentStates::focus_target() const
{
    // May itself be null, when the browser pane has no tab to show.
    if (currentWidget() == body_page_)
        return browser_->shown_list();
    // The page, not its button, which a stray Space would press.
    if (currentWidget() == empty_page_)
        return empty_page_;
    // The loading page has nothing to focus.
    return nullptr;
}

} // namespace corvel::main_window
