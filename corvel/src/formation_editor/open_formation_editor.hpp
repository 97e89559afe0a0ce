#pragma once

#include <string>

namespace corvel::store {
class Store;
}

namespace corvel::formation_editor {

class FormationEditor;

// Brings the formation editor window `store` holds for `path` (the file's path as UTF-8 text, as the Store keeps it)
// to the front (keeping its title), or opens a new one
// for the file with display name `name`: 1280 × 800, at least 1040 × 640, centred. Returns the editor shown.
FormationEditor& open_formation_editor(store::Store& store, const std::string& path, const std::string& name);

} // namespace corvel::formation_editor
