#pragma once

class QMenu;

namespace corvel::ui {

// Holds `submenu` to the room beside its parent menu on the parent's screen each time it opens, so that it opens
// beside the parent instead of over it: an item too wide for that room is elided in its middle (its start and its
// end, such as a backup's age, stay), its whole text in its tooltip.
void hold_beside_parent(QMenu& submenu);

} // namespace corvel::ui
