#pragma once

#include <corvel_core/support/result.hpp>

#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvel::main_view {
class MainView;
}

namespace corvel::archive {

// "corvel-export-{ms}.zip" with the library clock's Unix milliseconds (0 before 1970).
std::string export_file_name();

// The settings panel's "export-settings": asks for the archive's path in a save prompt (in Downloads, else the
// profile folder, else the temporary folder, suggesting export_file_name()); a chosen path starts the export.
void export_settings_action(main_view::MainView& view);

// Writes every profile, backup and aliases.json of the Store's folders, read now, into an archive at `archive`.
void export_to_path_action(main_view::MainView& view, const std::filesystem::path& archive);

// The export's toast (the file count and the path's text, and what was left out as no regular file, or the
// library's error), then a rescan.
void on_export_settings_done(main_view::MainView& view, const corvel_core::Result<std::uint64_t>& written,
                             const QString& path_text, const std::vector<std::filesystem::path>& left_out);

} // namespace corvel::archive
