#include "corvel/tests/testing/file_prompt_answers.hpp"

#include "corvel/tests/testing/opened_modal.hpp"
#include "os/path_text.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace corvel::testing {
namespace {

// Qt's own file dialog in every program that answers prompts, whose folder and name the answers set: the system's
// (on Windows even offscreen) keeps its own and ignores them. Set before any dialog exists.
[[maybe_unused]] const bool qt_file_dialogs = [] {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    return true;
}();

} // namespace

QFileDialog* open_file_prompt()
{
    return opened_modal<QFileDialog>();
}

bool choose_in_file_prompt(const std::filesystem::path& path)
{
    auto* dialog = open_file_prompt();
    if (dialog == nullptr)
        return false;
    // As a user does it: into the folder, then the name typed. Qt spells paths with '/' on every platform; a
    // Windows path as the system spells it would not match Qt's own form of the folder.
    const QFileInfo chosen(QDir::fromNativeSeparators(os::qt_text(path)));
    dialog->setDirectory(chosen.absolutePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr)
        return false;
    name->setText(chosen.fileName());
    // accept() is protected in QFileDialog; the public slot of the base runs the same override.
    static_cast<QDialog*>(dialog)->accept();
    return true;
}

bool cancel_file_prompt()
{
    auto* dialog = open_file_prompt();
    if (dialog == nullptr)
        return false;
    dialog->reject();
    return true;
}

} // namespace corvel::testing
