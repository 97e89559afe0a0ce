#pragma once

#include "layout_editor/layout_document.hpp"

#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/settings/file_version.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>

#include <filesystem>

namespace corvel::layout_editor {

// A character settings file as the layout editor's file flows (editor::FileFlows) read and write it.
struct LayoutFile {
    using Document = LayoutDocument;
    using Content = corvel_core::WindowLayout;
    using SaveStart = layout_editor::SaveStart;

    static constexpr const char* SAVED_KEY = "layoutEditor.saved";
    static constexpr const char* SAVE_FAILED_KEY = "layoutEditor.saveFailed";

    static corvel_core::Result<corvel_core::Versioned<Content>> read(const std::filesystem::path& path);
    // Writes the windows of `start` in the file's coordinates, only over the version `over`, after a backup of the
    // file when `backup`.
    static corvel_core::Result<corvel_core::WriteOver> write(const std::filesystem::path& path, const SaveStart& start,
                                                             const corvel_core::FileVersion& over, bool backup);
    // Says when the character takes the layout, with or without a backup.
    static QString saved_text(bool backed_up);
};

} // namespace corvel::layout_editor
