/*
 * Turns a MarshalError into readable text, picked by its kind, with detail or reference_id added
 * for the kinds that use them.
 */
#include "keelcodec/error.hpp"

namespace keelcodec {

std::string MarshalError::message() const
{
    switch (kind) {
    case Kind::UnexpectedEof:
        return "unexpected end of stream";
    case Kind::Invalid:
        return "invalid marshal stream: " + detail;
    case Kind::InvalidReference:
        return "invalid TY_REFERENCE id " + std::to_string(reference_id);
    case Kind::ChecksumMismatch:
        return "adler32 checksum mismatch";
    case Kind::Unsupported:
        return "unsupported marshal feature: " + detail;
    case Kind::RecursionLimit:
        return "maximum recursion depth reached";
    case Kind::InvalidJson:
        return "invalid JSON encoding: " + detail;
    }
    // Reached only when kind matches none of the cases above; the text is then empty.
    return {};
}

} // namespace keelcodec
