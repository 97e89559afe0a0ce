#pragma once

#include "corvel-core/tests/testing/temp_dir.hpp"

#include <string>
#include <vector>

namespace corvel::testing {

// The library's temporary folder and file helpers, so the app's tests and the library's share one of each.
using corvel_core::testing::read_text;
using corvel_core::testing::TempDir;
using corvel_core::testing::write_text;

inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace corvel::testing
