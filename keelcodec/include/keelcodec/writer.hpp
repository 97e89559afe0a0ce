#pragma once

#include "keelcodec/error.hpp"
#include "keelcodec/value.hpp"

#include <cstdint>
#include <expected>
#include <string>

namespace keelcodec {

struct EncodeOptions {
    bool checksum = false;     // write a CRC_CHECK block in front of the root value
    std::uint8_t version = 1;  // 0: '~' header with no shared objects; otherwise '}' header with this byte
};

// Encodes `root` as a marshal stream in the most compact tags. Fails with RecursionLimit for trees deeper than
// max_depth, and with Invalid "size too large to encode" for a string or container of 2^31 or more elements.
std::expected<std::string, MarshalError> encode(const MarshalValue& root, const EncodeOptions& options);

}  // namespace keelcodec
