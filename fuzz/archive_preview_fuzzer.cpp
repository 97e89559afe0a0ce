// Any bytes as an export archive to preview against a settings root; every manifest file lands in one list, a
// refused one with its reason.
#include "scratch_dir.hpp"
#include "settings_root_fixture.hpp"

#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/archive/archive_reader.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    require(write_fixture(scratch_dir() / "root"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto archive = scratch_dir() / "export.zip";
    write_input(archive, data, size);
    const auto preview = corvel_core::preview_import(fixture_paths(scratch_dir() / "root"), archive);
    if (!preview) {
        require(!preview.error().empty());
        return 0;
    }
    const auto opened = corvel_core::open_archive(archive);
    require(opened.has_value());
    const auto manifest = corvel_core::read_export_manifest(*opened);
    require(manifest.has_value());
    for (const auto& refused : preview->refused)
        require(!refused.reason.empty());
    require(preview->new_files.size() + preview->conflicts.size() + preview->unchanged.size() +
                preview->refused.size() ==
            manifest->files.size());
    return 0;
}
