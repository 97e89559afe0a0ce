// Corvel's own JSON files: settings.json and aliases.json as the library saves them and as the tests break them
// (both fuzzed by one target, which reads each input as either file), and drone catalogs: the built-in one and the
// catalog tests' faulty documents.
#include "seed_dir.hpp"

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/config.hpp>

#include "corvel-core/tests/testing/temp_dir.hpp"

#include <stdexcept>
#include <vector>

namespace {

using corvel_core::Json;

// The seed is read back from a file that save_config wrote, so it has the library's own formatting
// rather than a hand-typed imitation. A failed save throws, which stops the corpus run instead of
// leaving this seed out.
std::string saved_config(const corvel_core::Config& config)
{
    corvel_core::testing::TempDir temp;
    const auto path = temp.path() / "settings.json";
    if (!corvel_core::save_config(config, path))
        throw std::runtime_error("cannot save a corpus settings.json");
    return corvel_core::testing::read_text(path);
}

// All the calls work on one folder, so each later alias is saved over the state the earlier ones
// left, and the text read at the end is the result of the three together. The aliases cover plain
// ASCII, non-ASCII text and outer whitespace.
std::string saved_aliases()
{
    corvel_core::testing::TempDir temp;
    const corvel_core::AppPaths paths{temp.path(), std::nullopt};
    for (const auto& [id, alias] :
         {std::pair{"1001", "Main account"}, std::pair{"90000001", "Scout 舰队"}, std::pair{"90000002", "  spaced\t"}})
        if (!corvel_core::save_alias(paths, id, alias))
            throw std::runtime_error("cannot save a corpus aliases.json");
    return corvel_core::testing::read_text(temp.path() / "aliases.json");
}

std::vector<std::string> own_files()
{
    corvel_core::Config full;
    full.custom_eve_path = "C:\\Users\\pilot\\EVE";
    full.auto_backup = false;
    full.theme = corvel_core::ThemePreference::Light;
    full.locale = "zh-CN";
    full.drone_group_pattern = "{name} {damage}";
    full.extra = Json::parse(R"({"windowSize": [1000, 700], "nested": {"a": [1.5, null, "x"]}})");
    // Order decides the seed names: SeedDir numbers by position, so the default settings become
    // file-0 and the aliases file-2, and an insertion renames whatever follows. The literals vary
    // repeated keys, wrong value types, a byte order mark, text after the document and a byte that
    // is never valid UTF-8. The 600-level nesting comes twice, once as the root and once below a
    // key, so that it also occurs inside a root object.
    return {
        saved_config(corvel_core::Config{}),
        saved_config(full),
        saved_aliases(),
        R"({"theme": "dark", "x": 1, "autoBackup": false})",
        "{}",
        R"({"autoBackup": null})",
        R"({"theme": "blue"})",
        R"({"autoBackup": true, "autoBackup": false})",
        R"({"customEvePath": ""})",
        "\xEF\xBB\xBF{}",
        "{} x",
        "[]",
        R"({"1001": 5, "1002": "kept"})",
        R"({"1001": "first", "1001": "last"})",
        "{\"1001\": \"\xFF\"}",
        std::string(600, '[') + std::string(600, ']'),
        "{\"x\": " + std::string(600, '[') + std::string(600, ']') + "}",
    };
}

// A drone catalog document with one preset; `preset_fields` replaces the preset's members after "id".
std::string drone_document(std::string_view top, std::string_view preset_fields = R"("name": "Hornet",
    "category": "light", "group_id": 100, "members": ["Hornet I"], "stats": {})")
{
    // Both arguments are spliced in unchecked. A non-empty `top` must end with a comma, while
    // `preset_fields` must not be empty or end with one, since it follows the comma after "id".
    // For example, `"schema": 1, ` gives {"schema": 1, "presets": [{"id": "hornet", ...}]}.
    return std::string("{") + std::string(top) + R"("presets": [{"id": "hornet", )" + std::string(preset_fields) +
           "}]}";
}

std::vector<std::string> drone_catalogs()
{
    // Most entries change one thing in an otherwise plain document: the type or value of "schema",
    // then "sde_build", then the presets. The last build number is 2^64 - 1, which fits an
    // unsigned 64-bit integer but not a signed one.
    return {
        std::string(corvel_core::DRONE_CATALOG_SPEC.builtin()),
        drone_document(R"("schema": 1, "sde_build": 4000000, )"),
        drone_document(R"("schema": 1.0, "sde_build": 1, )"),
        drone_document(R"("schema": "1", "sde_build": 1, )"),
        drone_document(R"("sde_build": 1, )"),
        drone_document(R"("schema": 2, "sde_build": 1, )"),
        "[1]",
        drone_document(R"("schema": 1, )"),
        drone_document(R"("schema": 1, "sde_build": -1, )"),
        drone_document(R"("schema": 1, "sde_build": 5.0, )"),
        R"({"schema": 1, "sde_build": 1})",
        R"({"schema": 1, "sde_build": 1, "presets": []})",
        drone_document(R"("schema": 1, "sde_build": 2, )", R"("name": "Hornet", "category": "light",
            "group_id": 100, "type_id": null, "members": [], "unknown": true, "stats": {"damage": "EM", "dps": 1,
            "speed": 2.5, "optimal": null, "falloff": 3e3, "effect": "1 jam"})"),
        drone_document(R"("schema": 1, "sde_build": 3, )",
                       R"("name": "Hornet", "category": "light", "group_id": 100, "members": ["Hornet I"])"),
        drone_document(R"("schema": 1, "sde_build": 4, )", R"("name": "Hornet", "category": "fighter",
            "group_id": 100, "members": ["Hornet I"], "stats": {})"),
        drone_document(R"("schema": 1, "sde_build": 18446744073709551615, )"),
    };
}

} // namespace

void write_app_file_seeds(const std::filesystem::path& corpus)
{
    SeedDir files(corpus, "corvel_app_files");
    for (const std::string& text : own_files())
        files.add("file", text);
    // A second SeedDir has its own counter, so these names start again at catalog-0.
    SeedDir catalogs(corpus, "corvel_drone_catalog");
    for (const std::string& text : drone_catalogs())
        catalogs.add("catalog", text);
}
