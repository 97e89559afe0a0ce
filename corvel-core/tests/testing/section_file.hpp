#pragma once

// An account or character settings file holding a given tree, for the section readers' and writers' tests, with
// the clock pinned so that every timestamp a writer makes is known.

#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <corvel_core/settings/document.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvel_core::testing {

class SectionFile {
public:
    static constexpr std::int64_t unix_seconds = 1'700'000'000;
    // The Windows file time of the pinned clock, as writers stamp it.
    static constexpr std::uint64_t file_time = 116444736000000000ULL + 10000000ULL * unix_seconds;

    explicit SectionFile(const corvel_core::Json& root,
                         corvel_core::SettingsKind kind = corvel_core::SettingsKind::User, bool checksum = true)
        : clock_(ScopedClock::at_unix_seconds(unix_seconds)),
          path_(tree_.add_file("tq", "Default", kind, "951", root, checksum))
    {
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path backups() const { return path_.parent_path() / "backups"; }
    static std::string timestamp() { return "long:" + std::to_string(file_time); }

    // The file as it is now on disk.
    corvel_core::SettingsDocument read() const
    {
        auto document = corvel_core::decode_settings_file(path_);
        EXPECT_TRUE(document) << document.error();
        return document ? *document : corvel_core::SettingsDocument{};
    }

    std::string bytes() const { return read_text(path_); }

    ScopedClock& clock() { return clock_; }

private:
    SettingsTree tree_;
    ScopedClock clock_;
    std::filesystem::path path_;
};

} // namespace corvel_core::testing
