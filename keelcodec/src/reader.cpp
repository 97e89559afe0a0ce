#include "keelcodec/reader.hpp"

namespace keelcodec {

std::expected<DecodedMarshal, MarshalError> decode(std::string_view input) {
    if (input.empty()) {
        return std::unexpected(MarshalError::unexpected_eof());
    }
    return std::unexpected(MarshalError::invalid("decoder not yet available"));
}

}  // namespace keelcodec
