#pragma once

// What the copy operations share about their targets: path identity and the last-write stamp.

#include <corvel_core/support/clock.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace corvel_core {

// Whether two path texts name the same path, compared component by component: '/' and '\' count alike and
// doubled or trailing separators do not matter; nothing else is normalised.
bool same_path_text(std::string_view a, std::string_view b);

// A name that is the same for every path of one existing file and differs between files: its canonical path, while
// it is a file of one link. Absent when no such name can be had (no file there, hard links, no access).
std::optional<std::filesystem::path::string_type> single_file_key(const std::filesystem::path& path);

// The files a run of writes has begun to write, so that a target read ahead of its write is read afresh when an
// earlier write of the same run (the file listed again, under any spelling) may have changed it.
class WrittenFiles {
public:
    using Key = std::optional<std::filesystem::path::string_type>; // a single_file_key

    // True also for a file of no certain key: it may be any of them.
    bool may_have_written(const Key& file) const { return !file || files_.contains(*file); }
    // Called before the write: even one that fails passes through other bytes.
    void add(const Key& file)
    {
        if (file)
            files_.insert(*file);
    }

private:
    std::unordered_set<std::filesystem::path::string_type> files_;
};

// Sets the target's last-write time to `time`; a failure is ignored (the content is already written).
void stamp_last_write_time(const std::filesystem::path& target, TimePoint time);

} // namespace corvel_core
