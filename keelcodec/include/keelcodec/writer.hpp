#pragma once

#include "keelcodec/error.hpp"
#include "keelcodec/value.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace keelcodec {

struct EncodeOptions {
    bool checksum = false;    // write a CRC_CHECK block in front of the root value
    std::uint8_t version = 1; // 0: '~' header with no shared objects; otherwise '}' header with this byte
};

// Encodes `root` as a marshal stream in the most compact tags. Fails with RecursionLimit for trees deeper than
// max_depth, and with Invalid "size too large to encode" for a string or container of 2^31 or more elements.
std::expected<std::string, MarshalError> encode(const MarshalValue& root, const EncodeOptions& options);

// One value's encoding as a piece of a larger stream, and the levels it spans, itself included: it may stand at
// nesting depth d (the root at 1) when d + levels - 1 <= max_depth. Errors as encode's.
struct EncodedFragment {
    std::string bytes;
    std::uint32_t levels = 0;
};
std::expected<EncodedFragment, MarshalError> encode_fragment(const MarshalValue& value);

// A stream put together from encoded fragments: the same bytes that encode writes for the tree they form.
// The caller keeps to the writing order: a dict's pairs follow it, each pair's value and then its key.
class StreamBuilder {
public:
    // Writes the header and, with `options.checksum`, the check block whose sum finish() fills in.
    explicit StreamBuilder(const EncodeOptions& options, std::size_t size_hint = 0);

    // Nesting depth at which the root value stands: 1, or 2 inside the check block.
    std::uint32_t root_depth() const { return checksum_ ? 2 : 1; }
    // Starts a dict of `pairs` pairs. Fails with Invalid "size too large to encode" as encode does.
    std::expected<void, MarshalError> begin_dict(std::size_t pairs);
    void append(std::string_view fragment) { out_.append(fragment); }
    // The finished stream.
    std::string finish() &&;

private:
    friend std::expected<std::string, MarshalError> encode(const MarshalValue&, const EncodeOptions&);

    std::string out_;
    bool checksum_;
    std::size_t checksum_at_ = 0;
};

} // namespace keelcodec
