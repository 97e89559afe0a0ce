// The codec fuzzers' seeds: the codec tests' streams and JSON texts, and generated trees as streams and as JSON.
#include "seed_dir.hpp"

#include "keelcodec/json.hpp"
#include "keelcodec/writer.hpp"

#include "keelcodec/tests/testing/hex.hpp"
#include "keelcodec/tests/testing/json_cases.hpp"
#include "keelcodec/tests/testing/random_tree.hpp"
#include "keelcodec/tests/testing/stream_cases.hpp"

#include <nlohmann/json.hpp>

void write_codec_seeds(const std::filesystem::path& corpus)
{
    SeedDir decode(corpus, "keelcodec_decode");
    SeedDir json(corpus, "keelcodec_json");
    for (const auto& c : keelcodec::testing::stream_cases())
        decode.add("case", keelcodec::testing::from_hex(c.stream_hex));
    for (const auto& c : keelcodec::testing::json_cases())
        json.add("case", c.json);
    // The fixed seed gives the same number sequence on every run, which keeps the generated trees
    // repeatable.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200; ++i) {
        const keelcodec::MarshalValue tree = keelcodec::testing::random_tree(rng, 4);
        // Even trees are encoded with a checksum as version 0, odd ones without a checksum as
        // version 1. A tree the encoder refuses still becomes a JSON seed, so the two folders'
        // numbers need not match.
        auto stream = keelcodec::encode(tree, {.checksum = i % 2 == 0, .version = static_cast<std::uint8_t>(i % 2)});
        if (stream)
            decode.add("tree", *stream);
        json.add("tree", keelcodec::to_json(tree).dump());
    }
}
