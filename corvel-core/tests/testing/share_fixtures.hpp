#pragma once

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/model.hpp>
#include <corvel_core/share/share.hpp>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvel_core::testing {

// A formation of probes given as {x, y, z, range} in metres.
corvel_core::StoredFormation formation(std::string name, std::initializer_list<std::array<double, 4>> probes,
                                       std::int64_t id = 0);

// `root` with the formations written into it as the library writes them; throws when they cannot be written.
corvel_core::Json with_formations(corvel_core::Json root, const std::vector<corvel_core::StoredFormation>& formations);

// A pack of this version holding the given groups as they are (not filtered as decoding would).
corvel_core::SharePack pack_of(corvel_core::SettingsKind kind,
                               std::initializer_list<std::pair<std::string, corvel_core::Json>> groups);

// The names of a formation list, in order.
std::vector<std::string> formation_names(const std::vector<corvel_core::StoredFormation>& formations);

// Raw DEFLATE (level 9) and unpadded URL-safe base64 made with zlib and libsodium directly, so the decoder is
// checked against texts its own encoder did not make. Throw on failure.
std::string raw_deflate(std::string_view bytes);
std::string base64url(std::string_view bytes);
// "cvshare1:" and the base64url of the raw DEFLATE of any text.
std::string share_text_of(std::string_view json_text);

} // namespace corvel_core::testing
