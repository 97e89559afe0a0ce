// Any bytes as the cached drone catalog: a broken cache is ignored, and the current catalog stays a usable one.
#include "scratch_dir.hpp"

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/sections/drone_catalog_refresh.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    write_input(scratch_dir() / "drone_groups.json", data, size);
    corvel_core::load_cached_drone_catalog(scratch_dir());
    require(!corvel_core::bundled_drone_catalog()->empty());

    // The parser itself, whatever the current catalog's build number: what it accepts holds records.
    const auto parsed = corvel_core::parse_drone_catalog(corvel_core::DRONE_CATALOG_SPEC, input_text(data, size));
    require(parsed.has_value() ? parsed->items && !parsed->items->empty() : !parsed.error().empty());
    return 0;
}
