#include "keelcodec/writer.hpp"

namespace keelcodec {

std::expected<std::string, MarshalError> encode(const MarshalValue& /*root*/, const EncodeOptions& /*options*/) {
    return std::unexpected(MarshalError::invalid("encoder not yet available"));
}

}  // namespace keelcodec
