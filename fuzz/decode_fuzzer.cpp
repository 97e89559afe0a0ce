// Any bytes into the decoder and the validator, which must agree; whatever the decoder accepts must go through the
// JSON form and the encoder consistently.
#include "require.hpp"

#include "keelcodec/json.hpp"
#include "keelcodec/reader.hpp"
#include "keelcodec/writer.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>

using namespace keelcodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto decoded = decode(input);
    // Validating tells what decoding tells, without the tree.
    const auto validated = validate(input);
    require(validated.has_value() == decoded.has_value());
    if (!decoded) {
        require(validated.error().message() == decoded.error().message());
        return 0;
    }
    require(validated->root_is_dict == (decoded->value.kind() == MarshalValue::Kind::Dict));
    require(validated->end == decoded->end && validated->checksum == decoded->checksum);
    require(decoded->end <= size);

    // The tree re-encodes (a checksum block only where one was read, as the settings library does), and the
    // encoding is stable: reading it back and encoding again gives the same bytes.
    const EncodeOptions options{.checksum = decoded->checksum, .version = 1};
    auto encoded = encode(decoded->value, options);
    require(encoded.has_value());
    auto reread = decode(*encoded);
    require(reread.has_value());
    require(encode(reread->value, options) == encoded);

    // The JSON form reads back to a tree with the same JSON form (repeated key texts are already merged), and
    // prints as text.
    const Json json = to_json(decoded->value);
    auto back = from_json(json);
    require(back.has_value() || back.error().kind == MarshalError::Kind::InvalidJson);
    if (back) {
        require(to_json(*back) == json);
    }
    require(!json.dump().empty());
    return 0;
}
