/*
 * Leads from the file prompt through the reading of the chosen file to the editor's import, each
 * step started by the callback of the one before.
 */
#include "formation_editor/formation_share_files.hpp"

#include "formation_editor/formation_editor.hpp"
#include "i18n/i18n.hpp"
#include "share/share_files.hpp"

#include <QPointer>

namespace corvel::formation_editor {

void pick_formation_share_file(formation_editor::FormationEditor& editor)
{
    desktop::prompt_open(
        *editor.window(), desktop::OpenMode::File, translate("share.openFile"),
        [guard = QPointer<formation_editor::FormationEditor>(&editor)](const desktop::PromptAnswer& answer) {
            // The guard is null if the editor was destroyed while the prompt was open; the answer
            // is then dropped.
            if (guard)
                read_share_file_for_formations_task(answer, *guard);
        });
}

void read_share_file_for_formations_task(const desktop::PromptAnswer& answer, formation_editor::FormationEditor& editor)
{
    share::read_chosen_share_file(
        answer, editor,
        [](formation_editor::FormationEditor& receiver, corvel_core::Result<corvel_core::SharePack> result) {
            // A failed read arrives here too, as the error in `result`.
            receiver.import_file_loaded(result);
        });
}

} // namespace corvel::formation_editor
