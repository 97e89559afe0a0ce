#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace corvel::file_lists {

// Where each section of the server file list begins, from the heights the list fixes (a 36 px header and 44 px
// per file), never measured: n + 1 offsets for n sections, the last one where the "Extra" header begins.
std::vector<float> section_offsets(std::span<const std::size_t> files_per_section);

// The header copy pinned over the list: section `section` (the "Extra" header when it equals the number of
// sections) with its top edge at `top` px (0 or above the list's top edge, pushed up by the next header).
struct PinnedHeader {
    std::size_t section = 0;
    float top = 0;

    bool operator==(const PinnedHeader&) const = default;
};

// The pinned header for a list scrolled down by `scrolled` px: the last section that began above the top edge;
// none at the top.
std::optional<PinnedHeader> pinned_header(std::span<const float> offsets, float scrolled);

} // namespace corvel::file_lists
