// Sharing formations as a pack (group "probes") and taking in the formations of one.

#include "editor/editor_window.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"
#include "share/share_clipboard.hpp"
#include "share/share_files.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_probes.hpp>

#include <algorithm>

namespace corvel::formation_editor {

void FormationEditor::share_formations(bool only_selected, bool to_file)
{
    std::vector<corvel_core::StoredFormation> stored;
    if (only_selected) {
        // Converted at its place in the shared list, so a blank name travels as "Formation 1".
        if (const auto* formation = selected_formation())
            stored.push_back(formation_to_stored(*formation, 0));
    }
    else {
        for (std::size_t position = 0; position < formations_.size(); ++position)
            stored.push_back(formation_to_stored(formations_[position], position));
    }
    auto pack = corvel_core::build_formation_share(stored, std::nullopt);
    if (!pack) {
        ui::toast_error(window_, translate("share.exportFailed"), QString::fromStdString(pack.error()));
        return;
    }
    if (to_file)
        sharing::prompt_save_share_file(window_, std::move(*pack), QString::fromStdString(name_) + "-formations");
    else
        sharing::copy_share_text(window_, *pack);
}

void FormationEditor::import_share(const corvel_core::Result<corvel_core::SharePack>& result)
{
    const auto failed_title = translate("formationEditor.importFailed");
    if (!result) {
        ui::toast_error(window_, failed_title, QString::fromStdString(result.error()));
        return;
    }
    std::vector<corvel_core::StoredFormation> stored;
    if (const auto group = result->groups.find("probes"); group != result->groups.end())
        stored = corvel_core::formations_from_share_group(group->second);
    const auto imported = formations_from_stored(stored);
    if (imported.empty()) {
        ui::toast_error(window_, failed_title, translate("formationEditor.noSharedFormations"));
        return;
    }
    // Compared with the list as it was before this import only: two equal formations of one pack both come in.
    std::vector<Formation> fresh;
    for (const auto& formation : imported)
        if (std::find(formations_.begin(), formations_.end(), formation) == formations_.end())
            fresh.push_back(formation);
    if (fresh.empty()) {
        ui::toast(window_, translate("formationEditor.importedTitle"), translate("formationEditor.nothingNew"));
        return;
    }
    record(snapshot(), std::nullopt);
    selected_ = formations_.size();
    selected_probe_.reset();
    formations_.insert(formations_.end(), fresh.begin(), fresh.end());
    sync_inputs();
    ui::toast(window_, translate("formationEditor.importedTitle"),
              translate("formationEditor.importedDesc", {{"count", QString::number(fresh.size())}}));
}

} // namespace corvel::formation_editor
