#include "formation_editor/formation_file.hpp"

#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/file_version.hpp>

namespace corvel::formation_editor {

corvel_core::Result<corvel_core::Versioned<std::vector<Formation>>>
FormationFile::read(const std::filesystem::path& path)
{
    auto read = corvel_core::decode_versioned(path);
    if (!read)
        return std::unexpected(std::move(read.error()));
    return corvel_core::Versioned<Content>{formations_from_stored(corvel_core::read_formations(read->content.root)),
                                           std::move(read->version)};
}

corvel_core::Result<corvel_core::WriteOver> FormationFile::write(const std::filesystem::path& path,
                                                                 const SaveStart& start,
                                                                 const corvel_core::FileVersion& over, bool backup)
{
    return corvel_core::save_formations_over(path, over, start.stored, backup);
}

QString FormationFile::saved_text(bool backed_up)
{
    return backed_up ? translate("formationEditor.savedDesc") : QString();
}

} // namespace corvel::formation_editor
