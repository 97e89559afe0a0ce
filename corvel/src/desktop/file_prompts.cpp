/*
 * Builds the open, folder and save prompts on QFileDialog and reports each answer through a
 * callback. Each prompt function sets up its own dialog, chooses the starting folder with
 * start_in() and passes the dialog to show(), which connects the answer and opens it without
 * waiting. The dialog deletes itself on closing, so the answer comes from its finished signal or,
 * when it is destroyed before that, from its destruction.
 */
#include "desktop/file_prompts.hpp"

#include "i18n/i18n.hpp"
#include "os/path_text.hpp"
#include "os/platform.hpp"

#include <corvel_core/support/platform.hpp>

#include <QFileDialog>

#include <memory>
#include <utility>

namespace corvel::desktop {
namespace {

// Opens the prompt with open() (never exec(): that would stall the event loop) and hands its one answer over.
void show(QFileDialog* dialog, PromptHandler on_answer)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!os::system_file_dialogs_follow_the_theme())
        dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Both connections below share this flag and the handler. The destroyed signal also follows a
    // normal close, and the flag keeps it from answering a second time.
    const auto answered = std::make_shared<bool>(false);
    const auto handler = std::make_shared<PromptHandler>(std::move(on_answer));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answered, handler](int result) {
        *answered = true;
        PromptAnswer answer;
        if (result == QDialog::Accepted) {
            for (const auto& file : dialog->selectedFiles())
                answer.paths.push_back(os::path_from_qt(file));
        }
        // An accepted prompt that lists no files counts as Cancelled, which is why Chosen can
        // promise at least one path. Accepting two files gives Chosen with two paths; rejecting
        // leaves the list empty and gives Cancelled.
        answer.outcome = answer.paths.empty() ? PromptOutcome::Cancelled : PromptOutcome::Chosen;
        (*handler)(answer);
    });
    // This handler must not use the dialog: when destroyed is emitted, the QFileDialog part of the
    // object is already gone.
    QObject::connect(dialog, &QObject::destroyed, [answered, handler] {
        if (!*answered)
            (*handler)(PromptAnswer{PromptOutcome::Gone, {}});
    });
    dialog->open();
}

// A folder that is named but missing (or none) would leave the prompt wherever the process happens to run.
void start_in(QFileDialog& dialog, const std::filesystem::path& folder)
{
    std::error_code error;
    // The error_code overload makes a folder that cannot be examined count as missing instead of
    // throwing.
    const bool exists = !folder.empty() && std::filesystem::is_directory(folder, error);
    dialog.setDirectory(os::qt_text(exists ? folder : player_folder()));
}

// The kinds of file Corvel writes, each by its translated name; a kind's pattern stays as it is in every language.
QStringList save_filters(const QString& suggested_name)
{
    static constexpr std::pair<const char*, const char*> kinds[] = {
        {"zip", "filePrompt.zipFiles"},
        {"cvshare", "filePrompt.shareFiles"},
    };
    QStringList filters;
    // The suffix is compared without regard to case: "Backup.ZIP" gets the zip filter and then the
    // all-files one, while "notes.txt" gets only the all-files one.
    for (const auto& [suffix, key] : kinds)
        if (suggested_name.endsWith(QLatin1Char('.') + QLatin1String(suffix), Qt::CaseInsensitive))
            filters.push_back(translate(key) + QStringLiteral(" (*.") + QLatin1String(suffix) + QLatin1Char(')'));
    filters.push_back(translate("filePrompt.allFiles") + QStringLiteral(" (*)"));
    return filters;
}

} // namespace

void prompt_open(QWidget& window, OpenMode mode, const QString& accept_label, PromptHandler on_answer)
{
    auto* dialog = new QFileDialog(window.window());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    switch (mode) {
    case OpenMode::File:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case OpenMode::Files:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    }
    dialog->setLabelText(QFileDialog::Accept, accept_label);
    start_in(*dialog, player_folder());
    show(dialog, std::move(on_answer));
}

void prompt_folder(QWidget& window, const QString& title, const std::filesystem::path& start_folder,
                   PromptHandler on_answer)
{
    auto* dialog = new QFileDialog(window.window(), title);
    start_in(*dialog, start_folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    // Qt honours this option only in the Directory file mode, set just above.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, title);
    show(dialog, std::move(on_answer));
}

void prompt_save(QWidget& window, const std::filesystem::path& start_folder, const QString& suggested_name,
                 PromptHandler on_answer)
{
    auto* dialog = new QFileDialog(window.window());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(save_filters(suggested_name));
    start_in(*dialog, start_folder);
    dialog->selectFile(suggested_name);
    show(dialog, std::move(on_answer));
}

std::filesystem::path player_folder()
{
    // The first candidate that is known and exists wins, so a missing Downloads folder leads to
    // the profile folder. The temporary folder is the last resort and is returned without a check.
    for (const auto& folder : {corvel_core::platform::downloads_dir(), corvel_core::platform::user_profile_dir()}) {
        std::error_code error;
        if (folder && std::filesystem::is_directory(*folder, error))
            return *folder;
    }
    return corvel_core::platform::temp_dir();
}

} // namespace corvel::desktop
