#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// One target's seed folder under the corpus folder; seeds are numbered files.
class SeedDir {
public:
    SeedDir(const std::filesystem::path& corpus, std::string_view target);

    // Writes one seed named "<kind>-<n>"; throws when it cannot be written.
    void add(std::string_view kind, std::string_view bytes);

private:
    std::filesystem::path path_;
    int count_ = 0;
};

// Each writes the seeds of its targets below `corpus`.
void write_codec_seeds(const std::filesystem::path& corpus);
void write_share_seeds(const std::filesystem::path& corpus);
void write_archive_seeds(const std::filesystem::path& corpus);
void write_app_file_seeds(const std::filesystem::path& corpus);
