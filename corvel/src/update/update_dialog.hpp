#pragma once

#include <corvel_core/support/result.hpp>
#include <corvel_core/web/release_check.hpp>
#include <corvel_core/web/release_payload.hpp>
#include <corvel_core/web/release_version.hpp>
#include <corvel_core/web/updater.hpp>

#include <QDialog>

#include <filesystem>
#include <functional>

class QCloseEvent;

namespace corvel::ui {
class TextButton;
}

namespace corvel::update {

// What an install needs of the platform; tests replace them, the program uses the real ones.
struct UpdateHooks {
    corvel_core::InstallerLauncher launch;                  // starts the verified installer
    std::function<std::filesystem::path()> download_folder; // where the installer is saved
    std::function<void()> after_install;                    // ends the program for the installer (or restarts it)
};

// The hooks in force: the real ones until a test sets others.
UpdateHooks& update_hooks();

// The dialog that offers a newer release: the versions, the notes, Later, and Install and restart when the
// updater has a verified package of exactly that version, else Download (the release page in the browser).
class UpdateDialog final : public QDialog {
    Q_OBJECT

public:
    UpdateDialog(QWidget& window, corvel_core::UpdateInfo info);

    bool installing() const { return installing_; }

    // Ends an install with its outcome: a failure is shown and Install offered again; success leaves the program.
    void install_finished(const corvel_core::Result<void>& outcome);

protected:
    // An install's outcome must be seen: while it runs the dialog cannot be closed.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void sync();
    void install_clicked();
    void download_clicked();

    corvel_core::UpdateInfo info_;
    bool installing_ = false;
    ui::TextButton* later_;
    ui::TextButton* action_;
};

// The release notes as the dialog shows them: the first 300 characters and "..." when longer.
QString shortened_notes(const std::string& notes);

// Opens the update dialog over `window`.
void open_update_dialog(QWidget& window, corvel_core::UpdateInfo info);

} // namespace corvel::update
