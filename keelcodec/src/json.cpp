#include "keelcodec/json.hpp"

#include <nlohmann/json.hpp>

namespace keelcodec {

Json to_json(const MarshalValue& /*value*/) { return nullptr; }

std::expected<MarshalValue, MarshalError> from_json(const Json& /*json*/) {
    return std::unexpected(MarshalError::invalid_json("not yet available"));
}

std::expected<MarshalValue, MarshalError> parse_tagged_text(std::string_view /*text*/) {
    return std::unexpected(MarshalError::invalid_json("not yet available"));
}

std::string bytes_text(std::string_view bytes) { return "bytes:" + std::string(bytes); }

std::string float_text(double /*value*/) { return "float:"; }

std::expected<Json, MarshalError> parse_json_text(std::string_view /*text*/) {
    return std::unexpected(MarshalError::invalid_json("not yet available"));
}

}  // namespace keelcodec
