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

namespace corvel::formation_editor {

// Gathers the formations first, so the file and the clipboard are fed from one and the same pack.
// The whole list is converted with each formation's own place as its position; the fourth one
// without a name therefore travels as "Formation 4".
void FormationEditor::share_formations(bool only_selected, bool to_file)
{
    std::vector<corvel_core::StoredFormation> stored;
    if (only_selected) {
        // Converted at its place in the shared list, so a blank name travels as "Formation 1".
        if (const auto* formation = document_->selected_formation())
            stored.push_back(formation_to_stored(*formation, 0));
    }
    else {
        const auto& formations = document_->formations();
        for (std::size_t position = 0; position < formations.size(); ++position)
            stored.push_back(formation_to_stored(formations[position], position));
    }
    auto pack = corvel_core::build_formation_share(stored, std::nullopt);
    // A pack that cannot be built ends here with its reason in a toast, before a save prompt opens
    // or the clipboard is touched.
    if (!pack) {
        ui::toast_error(window_, translate("share.exportFailed"), QString::fromStdString(pack.error()));
        return;
    }
    if (to_file)
        share::prompt_save_share_file(window_, std::move(*pack),
                                      QString::fromStdString(document_->name()) + "-formations");
    else
        share::copy_share_text(window_, *pack);
}

// Works in stages, each ending in its own toast: an unreadable pack, a pack without formations,
// nothing added, and success. The document is changed only by import_formations, so the first two
// leave it as it was.
void FormationEditor::import_share(const corvel_core::Result<corvel_core::SharePack>& result)
{
    const auto failed_title = translate("formationEditor.importFailed");
    if (!result) {
        ui::toast_error(window_, failed_title, QString::fromStdString(result.error()));
        return;
    }
    std::vector<corvel_core::StoredFormation> stored;
    // A missing group leaves the list empty, so it ends in the same message as a group that yields
    // no formations.
    if (const auto group = result->groups.find("probes"); group != result->groups.end())
        stored = corvel_core::formations_from_share_group(group->second);
    const auto imported = formations_from_stored(stored);
    if (imported.empty()) {
        ui::toast_error(window_, failed_title, translate("formationEditor.noSharedFormations"));
        return;
    }
    const auto counts = document_->import_formations(imported);
    const auto left_out =
        translate("formationEditor.importBeyondBound", {{"count", QString::number(counts.beyond_bound)}});
    // With nothing added, formations beyond the bound make this a failure; without them the pack
    // simply held nothing new, which is told as a plain notice.
    if (counts.added == 0) {
        if (counts.beyond_bound > 0)
            ui::toast_error(window_, failed_title, left_out);
        else
            ui::toast(window_, translate("formationEditor.importedTitle"), translate("formationEditor.nothingNew"));
        return;
    }
    auto message = translate("formationEditor.importedDesc", {{"count", QString::number(counts.added)}});
    if (counts.beyond_bound > 0)
        message += QLatin1Char(' ') + left_out;
    ui::toast(window_, translate("formationEditor.importedTitle"), message);
}

} // namespace corvel::formation_editor
