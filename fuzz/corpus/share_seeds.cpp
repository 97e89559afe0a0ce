// Share texts and share files: packs built by the library from generated settings files of every copy group and
// from formations, their JSON as pasted, and the share tests' damaged and refused inputs.
#include "seed_dir.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_text.hpp>

#include "corvel-core/tests/testing/copy_trees.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"

#include <stdexcept>
#include <vector>

namespace {

using corvel_core::Json;
using corvel_core::SettingsKind;
using corvel_core::SharePack;
using corvel_core::testing::base64url;
using corvel_core::testing::share_text_of;

// `groups` is inserted as raw JSON and is not checked, which lets callers pass wrong types such as
// "[]"; `kind` is put in quotes. pack_json("{}") ends in "kind":"user","groups":{}}.
std::string pack_json(std::string_view groups, std::string_view kind = "user")
{
    return R"({"format":1,"app_version":"0.8.1","created":5,"kind":")" + std::string(kind) + R"(","groups":)" +
           std::string(groups) + "}";
}

// Packs the library builds: every shareable group of generated settings files of both kinds, and formations.
std::vector<SharePack> built_packs()
{
    std::vector<SharePack> packs;
    corvel_core::testing::SettingsTree tree;
    // One generator feeds both the trees and the group choice below, so an extra draw anywhere
    // changes every later pack.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 8; ++i) {
        // Even rounds make user files and odd rounds character files, so the first four rounds
        // cover each kind twice.
        const SettingsKind kind = i % 2 == 0 ? SettingsKind::User : SettingsKind::Char;
        const auto file =
            tree.add_value_file("tranquility", "Default", kind, std::to_string(1000 + i),
                                corvel_core::testing::copy_tree(rng, kind), {.checksum = i % 3 == 0, .version = 1});
        // Rounds 0 to 3 take every group shareable for the kind; later rounds keep each with an
        // even chance. The short circuit means the early rounds draw no number here.
        std::vector<std::string> ids;
        for (const corvel_core::CopyGroup& row : corvel_core::COPY_GROUPS)
            if (corvel_core::shareable_group(row.id, kind) != nullptr && (i < 4 || rng() % 2 == 0))
                ids.emplace_back(row.id);
        auto pack = corvel_core::build_settings_share(file, kind, ids, i % 2 == 0 ? "Grüße 舰队" : "");
        // A refused build is skipped here, because a random choice of groups may leave nothing to
        // share; the count check at the end catches too many refusals.
        if (pack)
            packs.push_back(std::move(*pack));
    }
    using corvel_core::testing::formation;
    auto formations = corvel_core::build_formation_share(
        {formation("Spread", {{1, 2, 3, 1000}, {-4e9, 5e9, 6, 2.5e11}}, 3), formation("Point", {{4, 5, 6, 7}}, 9)},
        "formations");
    if (formations)
        packs.push_back(std::move(*formations));
    // This pack is fixed, so it does not depend on what the generator produced. It brings an
    // escaped quote and newline, and large integers written as "long:" strings beside a plain
    // integer and a fraction.
    packs.push_back(corvel_core::testing::pack_of(
        SettingsKind::User,
        {{"overview", Json::parse(R"({"bytes:overview": {"utf8:name": "utf8:a\"b\n"}})")},
         {"market", Json::parse(R"({"bytes:market_orders": {"tuple": ["long:133500000000000000", 5]},
            "bytes:market_ratio": {"tuple": ["long:133500000000000000", 1.0]}})")}}));
    // At most ten packs are possible: eight from settings, one from formations and the fixed one.
    // Fewer than six stops the run, so a broken builder cannot quietly shrink the corpus.
    if (packs.size() < 6)
        throw std::runtime_error("too few share packs built for the corpus");
    return packs;
}

// JSON texts the share tests refuse or read specially, each a seed as pasted JSON and inside share text.
std::vector<std::string> test_pack_jsons()
{
    const std::string market = R"({"market":{"bytes:market_orders":{"tuple":["long:1",5]}}})";
    const std::string nested = std::string(1100, '[') + std::string(1100, ']');
    // The "format" values include 2^64 - 1, a number too large for 64 bits, a repeated key, a
    // fraction form and a negative. Later entries keep the envelope valid and vary the groups:
    // wrong types, an unknown group, keys from another group, unknown key prefixes, and the same
    // groups under the other kind.
    return {
        pack_json(market),
        R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user","note":"  spaced  ","groups":)" + market + "}",
        R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user","note":null,"extra":[],"groups":)" + market +
            "}",
        pack_json(market) + " {}",
        "\xEF\xBB\xBF" + pack_json(market),
        "hello",
        R"({"format":2})",
        R"({"format":18446744073709551615})",
        R"({"format":100000000000000000000000000000})",
        R"({"format":1,"format":3})",
        R"({"format":2.0,"app_version":"0.8.1","created":5,"kind":"user","groups":)" + market + "}",
        R"({"format":-2,"app_version":"0.8.1","created":5,"kind":"user","groups":)" + market + "}",
        "[1]",
        R"({"format":1,"app_version":"0.8.1","created":-1,"kind":"user","groups":{}})",
        R"({"format":1,"app_version":"0.8.1","created":5,"kind":"User","groups":{}})",
        R"({"format":1,"app_version":"0.8.1","created":5,"kind":"user","note":3,"groups":{}})",
        pack_json("[]"),
        pack_json(R"({"market":[]})"),
        pack_json(R"({"windows":{"bytes:windows":{}}})"),
        pack_json(R"({"windows":{"bytes:windows":{}},"audio":{},"market":{"bytes:market_orders":1}})"),
        pack_json(R"({"search_history":{"bytes:editHistory":{"tuple":["long:1",[]]}}})"),
        pack_json(R"({"no_such_group":{"bytes:x":1}})"),
        pack_json(market, "char"),
        pack_json(R"({"overview":{"bytes:overview":{},"bytes:audio":{}}})"),
        pack_json(R"({"overview":{"utf8:overview":{},"bytes:defaultoverview":{}}})"),
        pack_json(R"({"overview":{"foo:overview":{}}})"),
        pack_json(R"({"market":{"bytes:market_orders":"plain"}})"),
        pack_json(R"({"probes":{}})"),
        pack_json(R"({"probes":{}})", "char"),
        pack_json(R"({"market":{"bytes:market_x":)" + nested + "}}"),
    };
}

} // namespace

void write_share_seeds(const std::filesystem::path& corpus)
{
    SeedDir text(corpus, "corvel_share_text");
    SeedDir file(corpus, "corvel_share_file");
    for (const SharePack& pack : built_packs()) {
        const auto share_text = corvel_core::encode_share_text(pack);
        const auto pretty = corvel_core::share_pack_pretty_json(pack);
        // Unlike a refused build, a pack that was built must encode, so a failure here ends the
        // run.
        if (!share_text || !pretty)
            throw std::runtime_error("cannot encode a corpus share pack");
        text.add("pack", *share_text);
        text.add("json", corvel_core::share_pack_json(pack).dump());
        file.add("pack", *pretty);
        // The file target also gets share text with a final newline, as a text file would hold it,
        // beside the pretty JSON.
        file.add("text", *share_text + "\n");
        // Wrapped over lines, as a mail program may pass it on.
        std::string wrapped = "  cvshare1:";
        // Starts at 9 to skip the "cvshare1:" prefix, which `wrapped` already has. A text of 200
        // characters gives lines of 76, 76 and 39, each followed by a CRLF, the last one too.
        for (std::size_t at = 9; at < share_text->size(); at += 76)
            wrapped += share_text->substr(at, 76) + "\r\n";
        text.add("wrapped", wrapped);
    }
    for (const std::string& json_text : test_pack_jsons()) {
        text.add("json", json_text);
        // share_text_of wraps any text, even "hello", so the faults in the JSON are reached behind
        // an intact outer encoding.
        text.add("text", share_text_of(json_text));
        file.add("json", json_text);
    }
    // Every damaged text but the fixed short ones starts from this one, so each differs from a
    // well-formed text by a single fault.
    const std::string good = share_text_of(pack_json(R"({"market":{"bytes:market_orders":{"tuple":["long:1",5]}}})"));
    // The faults are padding, a cut end, characters outside the base64url alphabet, a payload of
    // five characters (a length no base64 text can have), an empty payload, bytes that are not
    // deflate data, and an upper-case prefix. Offset 20 lies beyond the nine-character prefix, so
    // the insertions hit the payload.
    for (const std::string& damaged :
         {good + "=", good.substr(0, good.size() - 6), good.substr(0, 20) + "!" + good.substr(20),
          good.substr(0, 20) + "+/" + good.substr(20), std::string("cvshare1:AB"), std::string("cvshare1:AAAAA"),
          std::string("cvshare1:"), "cvshare1:" + base64url("not deflate at all"), "CVSHARE1:" + good.substr(9)})
        text.add("damaged", damaged);
    // A stream that inflates far beyond the limit.
    text.add("bomb", share_text_of(std::string(std::size_t{16} << 20, ' ')));
    // 0xC3 opens a two-byte UTF-8 sequence that the end of the file leaves incomplete.
    file.add("damaged", pack_json("{}") + "\xC3");
}
