#include "layout_editor/layout_file.hpp"

#include "i18n/i18n.hpp"

namespace corvel::layout_editor {

corvel_core::Result<corvel_core::Versioned<corvel_core::WindowLayout>>
LayoutFile::read(const std::filesystem::path& path)
{
    auto read = corvel_core::decode_versioned(path);
    if (!read)
        return std::unexpected(std::move(read.error()));
    return corvel_core::Versioned<Content>{corvel_core::window_layout_of(read->content.root), std::move(read->version)};
}

corvel_core::Result<corvel_core::WriteOver> LayoutFile::write(const std::filesystem::path& path, const SaveStart& start,
                                                              const corvel_core::FileVersion& over, bool backup)
{
    return corvel_core::write_window_layout_over(path, over, start.file_entries, backup);
}

QString LayoutFile::saved_text(bool)
{
    return translate("layoutEditor.savedDesc");
}

} // namespace corvel::layout_editor
