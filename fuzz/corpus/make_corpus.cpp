// Writes the fuzzers' seed corpus, one folder per target named as scripts/fuzz names the target: the tests'
// inputs (good and bad) and files made with the libraries.
#include "seed_dir.hpp"

#include "corvel-core/tests/testing/scoped_clock.hpp"

#include <fstream>
#include <iostream>
#include <stdexcept>

SeedDir::SeedDir(const std::filesystem::path& corpus, std::string_view target) : path_(corpus / target)
{
    std::filesystem::create_directories(path_);
}

void SeedDir::add(std::string_view kind, std::string_view bytes)
{
    const auto path = path_ / (std::string(kind) + "-" + std::to_string(count_++));
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_corpus DIR\n";
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    // The same seeds on every run: packs and exports carry the time they were made.
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000000);
    write_codec_seeds(corpus);
    write_share_seeds(corpus);
    write_archive_seeds(corpus);
    write_app_file_seeds(corpus);
    return 0;
}
