// Any text as pasted share text (or pasted pack JSON); whatever decodes must encode and decode again to the same
// pack.
#include "scratch_dir.hpp"

#include <corvel_core/share/share_text.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The "probes" group is rebuilt with the time of decoding in it.
    make_runs_repeatable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto pack = corvel_core::decode_share_text(input_text(data, size));
    if (!pack) {
        require(!pack.error().empty());
        return 0;
    }
    require(!pack->groups.empty());
    const auto text = corvel_core::encode_share_text(*pack);
    require(text.has_value());
    const auto again = corvel_core::decode_share_text(*text);
    require(again.has_value());
    require(corvel_core::share_pack_json(*again) == corvel_core::share_pack_json(*pack));
    return 0;
}
