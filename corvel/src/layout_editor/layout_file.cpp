#include "layout_editor/layout_file.hpp"

#include "i18n/i18n.hpp"

namespace corvel::layout_editor {

corvel_core::Result<corvel_core::WindowLayout> LayoutFile::read(const std::filesystem::path& path)
{
    return corvel_core::read_window_layout(path);
}

corvel_core::Result<void> LayoutFile::write(const std::filesystem::path& path, const SaveStart& start, bool backup)
{
    return corvel_core::write_window_layout(path, start.file_entries, backup);
}

QString LayoutFile::saved_text(bool)
{
    return translate("layoutEditor.savedDesc");
}

} // namespace corvel::layout_editor
