#pragma once

#include <spdlog/common.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::logging {

// Which records pass, from comma-separated directives: a bare level ("warn") sets every target's level,
// "path=level" sets it for the targets under that module path ("corvel" covers "corvel::ui" but not "corvel_core").
// The longest matching path wins. With no directive at all only errors pass; with directives but no bare level,
// unlisted targets are silent.
class LogFilter {
public:
    static LogFilter parse(std::string_view directives);

    // The lowest level a record of `target` needs to be written.
    spdlog::level::level_enum level_for(std::string_view target) const;

private:
    struct Directive {
        std::string path;
        spdlog::level::level_enum level;
    };
    std::optional<spdlog::level::level_enum> default_level_;
    std::vector<Directive> directives_;
};

} // namespace corvel::logging
