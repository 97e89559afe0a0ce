#pragma once

#include "keelcodec/error.hpp"
#include "keelcodec/value.hpp"

#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

namespace keelcodec {

struct DecodedMarshal {
    MarshalValue value;    // the root value
    std::size_t end = 0;   // offset just after the root value's last byte
    bool checksum = false; // the stream carried a CRC_CHECK block, and its check passed
};

// Decodes a whole marshal stream (a settings file's content; any bytes). Strict: the first fault returns its
// error and no tree. Never reads outside `input`; nesting, dict keys inside keys (max_key_levels: "dict keys
// nested too deep"), a LONG's width (128 bytes: "long integer wider than 128 bytes"), what references copy ("shared
// object expansion too large", "shared object nesting too deep") and the tree's memory (16 bytes per input byte and
// 16 MiB: "decoded tree too large for its input") are bounded.
std::expected<DecodedMarshal, MarshalError> decode(std::string_view input);

// What validate tells of a stream that decode accepts, without its tree.
struct ValidatedMarshal {
    bool root_is_dict = false;
    std::size_t end = 0;   // as DecodedMarshal's
    bool checksum = false; // as DecodedMarshal's
};

// Judges a whole stream as decode does, in the same pass with the same checks, bounds and errors, but keeps no
// tree: where only a stream's validity is asked, it costs a fraction of a decode. Only what the pass looks at again
// is built (stored values, reduce records, class names), within the same bounds.
std::expected<ValidatedMarshal, MarshalError> validate(std::string_view input);

// The fault decode meets in the first byte of a stream that begins with `opening`: neither '~' nor '}' is "missing
// marshal signature". Absent when the stream may be one (an empty opening too), so that a reader of a long stream
// can refuse one that is none before it reads the rest.
std::optional<MarshalError> opening_fault(std::string_view opening);

// Whether the root value of a stream that begins with `opening` is a dict, told from its header and the root's tag
// (past any check block), so that a reader of a long stream can refuse one whose root is something else before it
// reads the rest. Absent when the opening cannot tell: it is too short, has no signature, or the root's tag is one
// only decoding can judge (a reference, or a type decode refuses).
std::optional<bool> opening_root_is_dict(std::string_view opening);

} // namespace keelcodec
