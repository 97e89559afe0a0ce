#pragma once

#include <QString>

#include <string_view>
#include <vector>

namespace corvel::archive {

// How the archive review shows one relative path: its last component, and where it lives ("Tranquility / main":
// the display name of the first component naming a server, then the rest of the first "settings_" component;
// a part not found is left out). Components split at '/' and '\'.
struct ImportRowText {
    QString file_name;
    QString location;
};

// The texts of the review's paths, in their order. Where two install folders of one server are among them (the
// main install beside an older one), the rows of each name the folder beside the server ("Tranquility
// (c_ccp_eve_tq_tranquility) / main"), so that the two can be told apart.
std::vector<ImportRowText> import_row_texts(const std::vector<std::string_view>& relative_paths);

} // namespace corvel::archive
