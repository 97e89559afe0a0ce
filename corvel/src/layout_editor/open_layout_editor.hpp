#pragma once

#include <string>

namespace corvel::store {
class Store;
}

namespace corvel::layout_editor {

// Brings the layout editor `store` holds for the character file `path` (its path as UTF-8 text, as the Store keeps
// it) to the front, or opens one titled with `name` (the file's display name) that starts reading the file at once.
void open_layout_editor(store::Store& store, const std::string& path, const std::string& name);

} // namespace corvel::layout_editor
