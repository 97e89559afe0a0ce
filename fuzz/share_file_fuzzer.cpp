// Any bytes as a chosen share file; whatever reads must write as a share file that reads back to the same pack.
#include "scratch_dir.hpp"

#include <corvel_core/share/share_file.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The "probes" group is rebuilt with the time of reading in it.
    make_runs_repeatable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto chosen = scratch_dir() / "chosen.cvshare";
    write_input(chosen, data, size);
    const auto pack = corvel_core::read_share_file(chosen);
    if (!pack) {
        require(!pack.error().empty());
        return 0;
    }
    const auto written = scratch_dir() / "written.cvshare";
    require(corvel_core::write_share_file(*pack, written).has_value());
    const auto again = corvel_core::read_share_file(written);
    require(again.has_value());
    require(corvel_core::share_pack_json(*again) == corvel_core::share_pack_json(*pack));
    return 0;
}
