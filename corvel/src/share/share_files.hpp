#pragma once

#include "desktop/file_prompts.hpp"
#include "os/path_text.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/share/share.hpp>
#include <corvel_core/share/share_file.hpp>
#include <corvel_core/share/share_probes.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>

#include <filesystem>
#include <utility>

class QWidget;

namespace corvel::share {

// The file name a save prompt suggests for a share of `stem`: every character that is neither a letter, a digit
// nor '_' becomes '-', leading and trailing '-' go, then ".cvshare" ("星空-probes.cvshare", "***" gives ".cvshare").
QString share_file_name(const QString& stem);

// Asks where to save the pack (starting in Downloads, else the profile folder, else the temporary folder, with the
// name of `stem` filled in) and writes it there in the background; then the success toast "share.saved" with the
// path, or the error toast "share.exportFailed" with the writer's text. A cancelled prompt does nothing.
void prompt_save_share_file(QWidget& window, corvel_core::SharePack pack, const QString& stem);

// Writes the pack to `path` in the background, then the toast of prompt_save_share_file.
void save_share_file(QWidget& window, corvel_core::SharePack pack, const std::filesystem::path& path);

// Reads the share file an open prompt's answer chose (the first path) in the background and hands the pack or the
// reader's error text, after the file's path, to `done(receiver, result)`. A cancelled or vanished prompt does
// nothing; so does a receiver gone before the read ends.
template <class Receiver, class Done>
void read_chosen_share_file(const desktop::PromptAnswer& answer, Receiver& receiver, Done done)
{
    if (answer.outcome != desktop::PromptOutcome::Chosen || answer.paths.empty())
        return;
    const auto path = answer.paths.front();
    tasks::run_job(
        receiver, [path] { return corvel_core::read_share_file(path); },
        [place = os::qt_text(path), done = std::move(done)](Receiver& done_receiver,
                                                            corvel_core::Result<corvel_core::SharePack> read) {
            if (!read)
                read = std::unexpected(ui::failure_text(place, QString::fromStdString(read.error())).toStdString());
            done(done_receiver, std::move(read));
        });
}

} // namespace corvel::share
