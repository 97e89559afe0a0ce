/*
 * Converts a window's x between the file's and the editor's coordinates, with each function
 * undoing the other's shift for windows flush with the bar.
 */
#include "layout_editor/neocom.hpp"

namespace corvel::layout_editor {
namespace {

__extension__ typedef __int128 Wide; // holds any sum of two 64-bit values exactly

} // namespace

corvel_core::WindowEntry x_from_file(corvel_core::WindowEntry entry, const Neocom& neocom)
{
    if (!entry.has_geometry)
        return entry;
    // With a left bar 48 wide, file x 0 becomes 48.
    if (!neocom.right) {
        if (entry.x == 0)
            entry.x = neocom.width;
    }
    else if (Wide(entry.x) + entry.width == Wide(entry.screen_w)) {
        std::int64_t shifted = 0;
        // On a 1920 screen with a right bar of 48, a window 300 wide at 1620 moves to 1572, and
        // x_to_file brings it back.
        if (!__builtin_sub_overflow(entry.x, neocom.width, &shifted))
            entry.x = shifted;
    }
    return entry;
}

corvel_core::WindowEntry x_to_file(corvel_core::WindowEntry entry, const Neocom& neocom)
{
    if (!entry.has_geometry)
        return entry;
    if (!neocom.right) {
        if (entry.x == neocom.width)
            entry.x = 0;
    }
    else if (Wide(entry.x) + entry.width == Wide(entry.screen_w) - neocom.width) {
        std::int64_t shifted = 0;
        if (!__builtin_add_overflow(entry.x, neocom.width, &shifted))
            entry.x = shifted;
    }
    return entry;
}

} // namespace corvel::layout_editor
