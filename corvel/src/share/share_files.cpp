/*
 * Carries a share pack to disk: makes a file name from a stem, asks for a place, writes in a
 * background job and reports with a toast. prompt_save_share_file passes the chosen path on to
 * save_share_file, which also works alone when the path is known. The closures own their pack, so
 * the caller's object need not outlive the call.
 */
#include "share/share_files.hpp"

#include "i18n/i18n.hpp"
#include "os/path_text.hpp"
#include "ui/toasts.hpp"

#include <QWidget>

#include <filesystem>

namespace corvel::share {
namespace {

void show_share_file_saved(QWidget& window, const QString& path_text, const corvel_core::Result<void>& outcome)
{
    if (outcome)
        ui::toast_success(window, translate("share.saved"), path_text);
    else
        ui::toast_error(window, translate("share.exportFailed"),
                        ui::failure_text(path_text, QString::fromStdString(outcome.error())));
}

} // namespace

QString share_file_name(const QString& stem)
{
    QString slug;
    // Goes by code points, since a letter outside the basic plane is two QChars and would fail the
    // test as halves. Runs of '-' are not merged: "(a) b" becomes "-a--b", then "a--b.cvshare".
    for (const auto code : stem.toUcs4()) {
        const auto character = static_cast<char32_t>(code);
        const bool kept = QChar::isLetterOrNumber(character) || character == U'_';
        slug += kept ? QString::fromUcs4(&character, 1) : QStringLiteral("-");
    }
    qsizetype start = 0;
    while (start < slug.size() && slug[start] == QLatin1Char('-'))
        ++start;
    qsizetype end = slug.size();
    while (end > start && slug[end - 1] == QLatin1Char('-'))
        --end;
    return slug.mid(start, end - start) + QStringLiteral(".cvshare");
}

void prompt_save_share_file(QWidget& window, corvel_core::SharePack pack, const QString& stem)
{
    desktop::prompt_save(
        window, desktop::player_folder(), share_file_name(stem),
        [guard = QPointer<QWidget>(&window), pack = std::move(pack)](const desktop::PromptAnswer& answer) {
            // The answer can come after the window is gone; the paths are checked before front()
            // is taken.
            if (guard.isNull() || answer.outcome != desktop::PromptOutcome::Chosen || answer.paths.empty())
                return;
            save_share_file(*guard, pack, answer.paths.front());
        });
}

void save_share_file(QWidget& window, corvel_core::SharePack pack, const std::filesystem::path& path)
{
    tasks::run_job(
        window, [pack = std::move(pack), path] { return corvel_core::write_share_file(pack, path); },
        [path_text = os::qt_text(path)](QWidget& done, corvel_core::Result<void> outcome) {
            show_share_file_saved(done, path_text, outcome);
        });
}

} // namespace corvel::share
