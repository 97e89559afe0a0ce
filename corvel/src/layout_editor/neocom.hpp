#pragma once

#include <corvel_core/sections/window_layout.hpp>

#include <cstdint>

namespace corvel::layout_editor {

// Where the game's Neocom bar sits and how wide it is, in screen pixels.
struct Neocom {
    std::int64_t width = 48;
    bool right = false;
};

// The game stores a window flush with the Neocom at the screen edge behind the bar; the editor shows it beside the
// bar. These convert an entry's x between the two (entries without geometry stay as they are). A conversion that
// would overflow is not made, so a damaged value comes back to the file unchanged.
corvel_core::WindowEntry x_from_file(corvel_core::WindowEntry entry, const Neocom& neocom);
corvel_core::WindowEntry x_to_file(corvel_core::WindowEntry entry, const Neocom& neocom);

} // namespace corvel::layout_editor
