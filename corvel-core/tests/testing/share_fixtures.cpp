/*
 * Builds formations, settings trees and packs directly as values, and turns text into share texts.
 * The text path starts at share_text_of, which compresses with raw_deflate, encodes the result
 * with base64url and puts the prefix in front. No function keeps state between calls, and a failed
 * formation write or compression throws.
 */
#include "corvel-core/tests/testing/share_fixtures.hpp"

#include <sodium.h>
#include <zlib.h>

#include <stdexcept>

namespace corvel_core::testing {

using corvel_core::Json;
using corvel_core::StoredFormation;

StoredFormation formation(std::string name, std::initializer_list<std::array<double, 4>> probes, std::int64_t id)
{
    StoredFormation result{std::move(name), {}, id};
    for (const auto& [x, y, z, range] : probes)
        result.probes.push_back({x, y, z, range});
    return result;
}

Json with_formations(Json root, const std::vector<StoredFormation>& formations)
{
    // root is this function's own copy, so the caller's tree stays as it was.
    if (auto written = corvel_core::write_formations(root, formations); !written)
        throw std::runtime_error("cannot write test formations: " + written.error());
    return root;
}

corvel_core::SharePack pack_of(corvel_core::SettingsKind kind,
                               std::initializer_list<std::pair<std::string, Json>> groups)
{
    corvel_core::SharePack pack = corvel_core::SharePack::create(kind, std::nullopt);
    for (const auto& [id, group] : groups)
        pack.groups[id] = group;
    return pack;
}

std::vector<std::string> formation_names(const std::vector<StoredFormation>& formations)
{
    std::vector<std::string> names;
    names.reserve(formations.size());
    for (const StoredFormation& formation : formations)
        names.push_back(formation.name);
    return names;
}

std::string raw_deflate(std::string_view bytes)
{
    z_stream stream{};
    // Negative window bits make zlib leave out its header and trailing checksum; 15 is the window
    // size as a power of two.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound needs the initialised stream and gives room for the worst case, so a single
    // Z_FINISH call can take the whole input.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int finished = deflate(&stream, Z_FINISH);
    // Ends the stream before the result is checked, so the throw below does not leak zlib's state.
    deflateEnd(&stream);
    if (finished != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.resize(stream.total_out);
    return out;
}

std::string base64url(std::string_view bytes)
{
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // libsodium's length counts a terminating zero, which is dropped here: one input byte gives
    // length 3 and leaves 2 characters.
    text.pop_back();
    return text;
}

std::string share_text_of(std::string_view json_text)
{
    return "cvshare1:" + base64url(raw_deflate(json_text));
}

} // namespace corvel_core::testing
