// Any bytes as an export archive imported over a fresh settings root, every conflict chosen. Nothing may land
// outside the settings root and the data folder (where only aliases.json and its pre-import copies may be), only
// files an export writes land in the root, and a finished import counts every manifest file once.
#include "scratch_dir.hpp"
#include "settings_root_fixture.hpp"

#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/archive/archive_reader.hpp>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The names directly in `folder`, without following links.
std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::size_t manifest_size(const fs::path& archive)
{
    const auto opened = corvel_core::open_archive(archive);
    require(opened.has_value());
    const auto manifest = corvel_core::read_export_manifest(*opened);
    require(manifest.has_value());
    return manifest->files.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_runs_repeatable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The archive lies beside the run's folder; the run's folder holds only the import's folder, which holds
    // only the settings root and the data folder.
    const fs::path archive = scratch_dir() / "export.zip";
    const fs::path run = scratch_dir() / "run";
    const fs::path folder = run / "import";
    fs::remove_all(run);
    require(write_fixture(folder));
    write_input(archive, data, size);

    const corvel_core::AppPaths paths = fixture_paths(folder);
    const auto preview = corvel_core::preview_import(paths, archive);
    const auto outcome =
        corvel_core::import_archive(paths, archive, preview ? preview->conflicts : std::vector<std::string>{});
    if (outcome) {
        require(outcome->imported + outcome->skipped == manifest_size(archive));
        require(outcome->backed_up <= outcome->imported);
    }
    else {
        require(!outcome.error().empty());
    }

    require(names_in(run) == std::set<std::string>{"import"});
    require(names_in(folder) == std::set<std::string>{"data", "eve"});
    const auto in_data = names_in(paths.data_dir);
    require(in_data == std::set<std::string>{"aliases.json"} ||
            in_data == std::set<std::string>{"aliases.json", "backups"});
    if (in_data.contains("backups"))
        for (const std::string& copy : names_in(paths.data_dir / "backups"))
            require(copy.starts_with("pre_import_aliases.json_"));
    for (const auto& entry : fs::recursive_directory_iterator(*paths.eve_path)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory())
            require(name.starts_with("core_") || name == "prefs.ini" || name.ends_with(".bak") ||
                    name.starts_with("pre_import_"));
    }
    fs::remove_all(run);
    return 0;
}
