#pragma once

#include "formation_editor/formation.hpp"
#include "formation_editor/formation_document.hpp"

#include <corvel_core/settings/file_version.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>

#include <filesystem>
#include <vector>

namespace corvel::formation_editor {

// An account settings file as the formation editor's file flows (editor::FileFlows) read and write it.
struct FormationFile {
    using Document = FormationDocument;
    using Content = std::vector<Formation>;
    using SaveStart = formation_editor::SaveStart;

    static constexpr const char* SAVED_KEY = "formationEditor.saved";
    static constexpr const char* SAVE_FAILED_KEY = "formationEditor.saveFailed";

    // The custom formations of the file in editor units (km, AU), in the order of their ids; empty when it holds
    // none. Errors: those of decode_settings_file. Only reads.
    static corvel_core::Result<corvel_core::Versioned<Content>> read(const std::filesystem::path& path);
    // Writes the formations of `start` in the file's form, only over the version `over`, after a backup of the file
    // when `backup`.
    static corvel_core::Result<corvel_core::WriteOver> write(const std::filesystem::path& path, const SaveStart& start,
                                                             const corvel_core::FileVersion& over, bool backup);
    // Only a save that kept a backup says so.
    static QString saved_text(bool backed_up);
};

} // namespace corvel::formation_editor
