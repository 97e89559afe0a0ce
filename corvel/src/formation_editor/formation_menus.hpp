#pragma once

class QMenu;

namespace corvel::formation_editor {

class FormationEditor;

// The add button's menu, built at each opening: Blank, Pinpoint, Drifter and the "Directional" submenu; a pick
// adds that preset to the editor.
QMenu* presets_menu(FormationEditor& editor);

// The share button's menu, built at each opening: copy the selected or all formations, save all to a share file
// (these three only when `has_formations`), then import from the clipboard or from a share file.
QMenu* share_menu(FormationEditor& editor, bool has_formations);

} // namespace corvel::formation_editor
