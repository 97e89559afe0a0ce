#pragma once

#include <QString>

#include <string_view>

namespace corvel::archive {

// How the archive review shows one relative path: its last component, and where it lives ("Tranquility / main":
// the display name of the first component naming a server, then the rest of the first "settings_" component;
// a part not found is left out). Components split at '/' and '\'.
struct ImportRowText {
    QString file_name;
    QString location;
};

ImportRowText import_row_text(std::string_view relative_path);

} // namespace corvel::archive
