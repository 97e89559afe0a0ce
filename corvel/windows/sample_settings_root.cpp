// Writes a small settings root as the game leaves one, for starting the installed program on it:
//   corvel-sample-root <root>
// One Tranquility install with two profiles (accounts and characters encoded by the tests' own encoder), one
// Singularity install, and a named backup.
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct SampleFile {
    const char* install;
    const char* profile;
    const char* name;
};

constexpr SampleFile sample_files[] = {
    {"c_eve_sharedcache_tq_tranquility", "Default", "core_user_100.dat"},
    {"c_eve_sharedcache_tq_tranquility", "Default", "core_user_101.dat"},
    {"c_eve_sharedcache_tq_tranquility", "Default", "core_char_90000001.dat"},
    {"c_eve_sharedcache_tq_tranquility", "Default", "core_char_90000002.dat"},
    {"c_eve_sharedcache_tq_tranquility", "Alt", "core_user_200.dat"},
    {"c_eve_sharedcache_tq_tranquility", "Alt", "core_char_90000003.dat"},
    {"c_eve_sharedcache_tq_tranquility", "Default", "backups/named_user_100_1700000000.bak"},
    {"c_eve_sharedcache_sisi_singularity", "Default", "core_user_300.dat"},
    {"c_eve_sharedcache_sisi_singularity", "Default", "core_char_90000004.dat"},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: corvel-sample-root <root>\n", stderr);
        return 2;
    }
    const auto root = corvel_core::platform::path_from_text(argv[1]);
    const auto bytes = corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings());
    for (const auto& file : sample_files) {
        const auto path = root / file.install / (std::string("settings_") + file.profile) / file.name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", corvel_core::platform::path_text(path).c_str());
            return 1;
        }
    }
    return 0;
}
