/*
 * Works out by arithmetic alone which header stays pinned: section_offsets turns file counts into
 * section tops, and pinned_header searches those from the last one back.
 */
#include "file_lists/pinned_header.hpp"

#include "ui/metrics.hpp"

#include <algorithm>

namespace corvel::file_lists {

std::vector<float> section_offsets(std::span<const std::size_t> files_per_section)
{
    std::vector<float> offsets{0.0f};
    offsets.reserve(files_per_section.size() + 1);
    for (const auto files : files_per_section)
        offsets.push_back(offsets.back() + static_cast<float>(ui::HEADER_BAR_HEIGHT) +
                          static_cast<float>(ui::LIST_ROW_HEIGHT) * static_cast<float>(files));
    return offsets;
}

std::optional<PinnedHeader> pinned_header(std::span<const float> offsets, float scrolled)
{
    for (std::size_t k = offsets.size(); k-- > 0;) {
        // Strictly above the edge, so an unscrolled list pins nothing.
        if (offsets[k] >= scrolled)
            continue;
        const std::size_t sections = offsets.size() - 1;
        if (k == sections)
            return PinnedHeader{k, 0.0f};
        // With tops 0, 124 and 160 and 100 scrolled, next_top is 24, so section 0 sits at 24 - 36
        // = -12.
        const float next_top = offsets[k + 1] - scrolled;
        return PinnedHeader{k, std::min(0.0f, next_top - static_cast<float>(ui::HEADER_BAR_HEIGHT))};
    }
    return std::nullopt;
}

} // namespace corvel::file_lists
