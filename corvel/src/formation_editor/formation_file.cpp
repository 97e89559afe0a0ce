#include "formation_editor/formation_file.hpp"

#include "formation_editor/units.hpp"

#include <corvel_core/settings/document.hpp>
#include <corvel_core/sections/formations.hpp>

namespace corvel::formation_editor {

corvel_core::Result<std::vector<Formation>> read_formation_file(const std::filesystem::path& path)
{
    auto document = corvel_core::decode_settings_file(path);
    if (!document)
        return std::unexpected(document.error());
    return formations_from_stored(corvel_core::read_formations(document->root));
}

} // namespace corvel::formation_editor
