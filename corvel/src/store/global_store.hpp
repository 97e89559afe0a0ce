#pragma once

#include "store/store.hpp"

namespace corvel::store {

// Publishes the one Store of the program; set once at start, before any window opens. The theme and the language
// keep the user's choices in its settings from then on.
void set_global_store(Store& store);

// The published Store. Reading it before it was set is a programming error that stops the program.
Store& global_store();

} // namespace corvel::store
