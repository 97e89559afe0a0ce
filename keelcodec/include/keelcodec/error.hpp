#pragma once

#include <cstdint>
#include <string>

namespace keelcodec {

// The codec's one error type. `message()` gives the fixed English text of the kind with its payload.
struct MarshalError {
    enum class Kind : std::uint8_t {
        UnexpectedEof,    // "unexpected end of stream"
        Invalid,          // "invalid marshal stream: {detail}"
        InvalidReference, // "invalid TY_REFERENCE id {reference_id}"
        ChecksumMismatch, // "adler32 checksum mismatch"
        Unsupported,      // "unsupported marshal feature: {detail}"
        RecursionLimit,   // "maximum recursion depth reached"
        InvalidJson,      // "invalid JSON encoding: {detail}"
    };

    Kind kind = Kind::Invalid;
    std::string detail;            // payload of Invalid, Unsupported and InvalidJson
    std::int64_t reference_id = 0; // payload of InvalidReference

    static MarshalError unexpected_eof() { return {Kind::UnexpectedEof, {}, 0}; }
    static MarshalError invalid(std::string text) { return {Kind::Invalid, std::move(text), 0}; }
    static MarshalError invalid_reference(std::int64_t id) { return {Kind::InvalidReference, {}, id}; }
    static MarshalError checksum_mismatch() { return {Kind::ChecksumMismatch, {}, 0}; }
    static MarshalError unsupported(std::string type) { return {Kind::Unsupported, std::move(type), 0}; }
    static MarshalError recursion_limit() { return {Kind::RecursionLimit, {}, 0}; }
    static MarshalError invalid_json(std::string text) { return {Kind::InvalidJson, std::move(text), 0}; }

    // The displayed text, e.g. "invalid marshal stream: negative mapcount".
    std::string message() const;

    friend bool operator==(const MarshalError&, const MarshalError&) = default;
};

} // namespace keelcodec
