#pragma once

#include <QString>

// Corvel's own files as a failure toast names them.
namespace corvel::store {
class Store;
}

namespace corvel::main_view {

// settings.json in the data folder.
QString settings_file_place(const store::Store& store);

// aliases.json in the data folder.
QString aliases_file_place(const store::Store& store);

} // namespace corvel::main_view
