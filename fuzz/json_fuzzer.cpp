// Any text as a JSON form (share texts, "json:" keys): parse, from_json, and back through to_json.
#include "require.hpp"

#include "keelcodec/json.hpp"
#include "keelcodec/writer.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>

using namespace keelcodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto json = parse_json_text(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) {
        return 0;
    }
    auto value = from_json(*json);
    if (!value) {
        require(value.error().kind == MarshalError::Kind::InvalidJson);
        return 0;
    }
    // Once read, the value's own JSON form is a fixed point and prints as text.
    const Json form = to_json(*value);
    auto again = from_json(form);
    require(again.has_value());
    require(to_json(*again) == form);
    require(!form.dump().empty());

    // Encoding may refuse only for depth (a reduce tuple is one stream level more than the tree shows).
    auto encoded = encode(*value, {.checksum = true, .version = 1});
    require(encoded.has_value() || encoded.error().kind == MarshalError::Kind::RecursionLimit);
    return 0;
}
