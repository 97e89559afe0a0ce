#include "update/update_dialog.hpp"

#include "desktop/browser.hpp"
#include "dialogs/dialog_frame.hpp"
#include "dialogs/modal_dialog.hpp"
#include "i18n/i18n.hpp"
#include "tasks/background_job.hpp"
#include "ui/fitting_scroll_area.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/text_button.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_installer.hpp>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>

namespace corvel::update {
namespace {

constexpr int dialog_width = 448;
constexpr qsizetype notes_limit = 300;

// On Windows the installer replaces the running program, which must end; elsewhere the program starts again. The
// new copy is started once the event loop has ended, when this one no longer answers later starts: it then waits
// for the single-instance lock, which this one gives up after its writes have finished. exit(), not quit(): a
// window that refuses to close must not keep the program from ending.
void leave_for_installer()
{
    if (!corvel_core::platform::installer_starts_program()) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        });
    }
    QCoreApplication::exit(0);
}

UpdateHooks real_hooks()
{
    // The updater makes its own private folder inside the temporary folder.
    return {corvel_core::platform::start_installer, [] { return corvel_core::platform::temp_dir(); },
            leave_for_installer};
}

} // namespace

UpdateHooks& update_hooks()
{
    static UpdateHooks hooks = real_hooks();
    return hooks;
}

QString shortened_notes(const std::string& notes)
{
    const auto characters = ui::from_utf8(notes).toUcs4();
    if (characters.size() <= notes_limit)
        return ui::from_utf8(notes);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), notes_limit) +
           QStringLiteral("...");
}

UpdateDialog::UpdateDialog(QWidget& window, corvel_core::UpdateInfo info)
    : QDialog(window.window()), info_(std::move(info))
{
    dialogs::make_modal_dialog(*this, translate("update.updateAvailable"), dialog_width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::rem(1.5), ui::rem(1.5), ui::rem(1.5), ui::rem(1.5));
    column->setSpacing(ui::rem(1));
    auto* title = ui::plain_label(translate("update.updateAvailable"), "dialog-title", nullptr, ui::LabelWrap::Yes);
    title->setObjectName(QStringLiteral("dialog-title"));
    column->addWidget(title);
    auto* versions = ui::plain_label(
        QStringLiteral("v%1 \u2192 v%2")
            .arg(ui::from_utf8(info_.release.current_version), ui::from_utf8(info_.release.latest_version)),
        "dialog-text", nullptr, ui::LabelWrap::Yes);
    versions->setObjectName(QStringLiteral("update-versions"));
    column->addWidget(versions);
    column->addWidget(
        ui::plain_label(translate("update.newVersionAvailable"), "dialog-text", nullptr, ui::LabelWrap::Yes));
    if (!info_.release.notes.empty()) {
        // A screen too low for the whole dialog leaves the notes a line or two.
        auto* notes = new ui::FittingScrollArea(ui::rem(3));
        notes->setObjectName(QStringLiteral("release-notes"));
        notes->setProperty("role", "release-notes");
        notes->setMaximumHeight(ui::rem(8));
        // A long word or address breaks at the box's edge instead of running past it.
        auto* text = ui::plain_label(ui::breakable_text(shortened_notes(info_.release.notes)), "release-notes-text",
                                     nullptr, ui::LabelWrap::Yes);
        text->setObjectName(QStringLiteral("release-notes-text"));
        text->setContentsMargins(ui::rem(0.75), ui::rem(0.75), ui::rem(0.75), ui::rem(0.75));
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        notes->set_content(text);
        column->addWidget(notes);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ui::rem(0.5));
    buttons->addStretch(1);
    later_ = new ui::TextButton(QStringLiteral("update-later"), translate("update.later"), ui::ButtonStyle::Outline);
    connect(later_, &QPushButton::clicked, this, [] { dialogs::close_dialog_clicked(); });
    buttons->addWidget(later_);
    const bool installable = info_.installable.has_value();
    action_ =
        new ui::TextButton(QString::fromUtf8(installable ? "update-install" : "update-download"),
                           translate(installable ? "update.install" : "update.download"), ui::ButtonStyle::Primary);
    action_->set_icon_path("icons/download.svg");
    if (installable)
        connect(action_, &QPushButton::clicked, this, &UpdateDialog::install_clicked);
    else
        connect(action_, &QPushButton::clicked, this, &UpdateDialog::download_clicked);
    buttons->addWidget(action_);
    column->addLayout(buttons);
    dialogs::use_dialog_keys(*this, *action_);
    sync();
}

void UpdateDialog::sync()
{
    later_->setEnabled(!installing_);
    if (info_.installable)
        action_->set_busy(installing_, translate("update.installing"));
}

void UpdateDialog::download_clicked()
{
    // The address comes from the web: only an https release page is handed to the browser.
    if (corvel_core::is_openable_release_url(info_.release.release_url))
        (void)desktop::open_in_browser(QUrl(ui::from_utf8(info_.release.release_url)));
    dialogs::close_dialog_clicked();
}

void UpdateDialog::install_clicked()
{
    if (!info_.installable || installing_)
        return;
    installing_ = true;
    sync();
    const auto& hooks = update_hooks();
    tasks::run_job(
        *this,
        [record = *info_.installable, folder = hooks.download_folder(), launch = hooks.launch] {
            return corvel_core::install_update(record, folder, launch);
        },
        [](UpdateDialog& dialog, const corvel_core::Result<void>& outcome) { dialog.install_finished(outcome); });
}

void UpdateDialog::install_finished(const corvel_core::Result<void>& outcome)
{
    if (outcome) {
        update_hooks().after_install();
        return;
    }
    installing_ = false;
    sync();
    ui::toast_error(*parentWidget()->window(), translate("update.installFailed"), ui::from_utf8(outcome.error()));
}

void UpdateDialog::reject()
{
    if (!installing_)
        QDialog::reject();
}

void UpdateDialog::closeEvent(QCloseEvent* event)
{
    if (installing_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void open_update_dialog(QWidget& window, corvel_core::UpdateInfo info)
{
    (new UpdateDialog(window, std::move(info)))->open();
}

} // namespace corvel::update
