#pragma once

#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace corvel::main_view {
class MainView;
}

namespace corvel::archive {

// The settings panel's "import-settings": asks for an archive ("dialog.importSettings" on the accept button) and
// compares it with the Store's folders as they are at the click; the outcome opens the review dialog, or an error
// toast. Writes nothing and starts no rescan.
void import_settings_action(main_view::MainView& view);

// The review's confirm: imports the archive into the Store's folders, read now, overwriting the conflicts listed
// in `overwrite`, taking what the review's preview judged of it as judged. Runs on the write worker, after every
// write started before it.
void import_archive_action(main_view::MainView& view, const std::filesystem::path& archive,
                           std::vector<std::string> overwrite, corvel_core::JudgedEntries judged);

// The import's toast (the three counts, or the library's error naming the archive), then a rescan.
void on_import_archive_done(main_view::MainView& view, const corvel_core::Result<corvel_core::ImportOutcome>& outcome,
                            const QString& archive_text);

} // namespace corvel::archive
