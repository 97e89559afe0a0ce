// Writes the fuzzers' seed corpus into <dir>/decode and <dir>/json: the codec tests' streams and JSON texts,
// and generated trees as streams and as JSON text.
#include "keelcodec/json.hpp"
#include "keelcodec/writer.hpp"

#include "hex.hpp"
#include "json_cases.hpp"
#include "random_tree.hpp"
#include "stream_cases.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

void write_file(const std::filesystem::path& path, std::string_view bytes)
{
    // Binary mode keeps newline bytes in a stream from being translated. A failed open needs no
    // check of its own: the stream stays in a failed state and the test after the write catches
    // it.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: keelcodec_fuzz_corpus DIR\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto decode_dir = root / "decode";
    const auto json_dir = root / "json";
    // Existing folders are accepted, and files left there under other names stay.
    std::filesystem::create_directories(decode_dir);
    std::filesystem::create_directories(json_dir);

    int n = 0;
    for (const auto& c : keelcodec::testing::stream_cases()) {
        write_file(decode_dir / ("case-" + std::to_string(n++)), keelcodec::testing::from_hex(c.stream_hex));
    }
    // Restarts the count, so each folder numbers its cases from 0.
    n = 0;
    for (const auto& c : keelcodec::testing::json_cases()) {
        write_file(json_dir / ("case-" + std::to_string(n++)), c.json);
    }
    std::mt19937_64 rng(7);
    // Tree files are named by the loop index, so decode/tree-12 and json/tree-12 come from the
    // same tree. Where the encoder refuses a tree, decode has a gap at that number.
    for (int i = 0; i < 200; ++i) {
        const keelcodec::MarshalValue tree = keelcodec::testing::random_tree(rng, 4);
        auto stream = keelcodec::encode(tree, {.checksum = i % 2 == 0, .version = static_cast<std::uint8_t>(i % 2)});
        if (stream) {
            write_file(decode_dir / ("tree-" + std::to_string(i)), *stream);
        }
        write_file(json_dir / ("tree-" + std::to_string(i)), keelcodec::to_json(tree).dump());
    }
    return 0;
}
