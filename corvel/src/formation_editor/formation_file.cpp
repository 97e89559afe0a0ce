#include "formation_editor/formation_file.hpp"

#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>

namespace corvel::formation_editor {

corvel_core::Result<std::vector<Formation>> FormationFile::read(const std::filesystem::path& path)
{
    auto document = corvel_core::decode_settings_file(path);
    if (!document)
        return std::unexpected(document.error());
    return formations_from_stored(corvel_core::read_formations(document->root));
}

corvel_core::Result<void> FormationFile::write(const std::filesystem::path& path, const SaveStart& start, bool backup)
{
    return corvel_core::save_formations(path, start.stored, backup);
}

QString FormationFile::saved_text(bool backed_up)
{
    return backed_up ? translate("formationEditor.savedDesc") : QString();
}

} // namespace corvel::formation_editor
