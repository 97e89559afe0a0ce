#pragma once

#include "desktop/file_prompts.hpp"

namespace corvel::formation_editor {
class FormationEditor;
}

namespace corvel::formation_editor {

// The formation editor's "Import from file...": asks for one existing file (prompt text "share.openFile") and
// hands the answer to read_share_file_for_formations_task.
void pick_formation_share_file(formation_editor::FormationEditor& editor);

// Reads the chosen share file in the background and gives the pack or the error text to the editor's
// import_file_loaded; a cancelled prompt, or an editor gone meanwhile, ends it without a word.
void read_share_file_for_formations_task(const desktop::PromptAnswer& answer,
                                         formation_editor::FormationEditor& editor);

} // namespace corvel::formation_editor
