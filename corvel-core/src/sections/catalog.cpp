/*
 * Turns JSON text into catalogs of drone group presets and of confirmation dialogs, and keeps one
 * current copy of each for the whole process. A constant spec per catalog gives its built-in text,
 * document keys, schema version and shared cell, so the same templates serve both kinds. The first
 * request or offer parses the built-in text into the cell, and later requests share the list found
 * there. A drone catalog with a higher build can be swapped in under the cell's lock, while
 * holders of the old list keep it alive.
 */
#include <corvel_core/sections/catalog.hpp>

#include <corvel_core/support/embedded_files.hpp>

#include "sections/catalog_fields.hpp"
#include "support/json_parse.hpp"

#include <cstdlib>
#include <utility>

namespace corvel_core {

namespace {

using catalog_fields::Record;

// Record::choice compares these words exactly, so "Light" with a capital is an unknown variant and
// fails the whole catalog.
constexpr std::pair<std::string_view, DroneCategory> drone_categories[] = {
    {"light", DroneCategory::Light},         {"medium", DroneCategory::Medium},     {"heavy", DroneCategory::Heavy},
    {"sentry", DroneCategory::Sentry},       {"special", DroneCategory::Special},   {"ewar", DroneCategory::Ewar},
    {"logistics", DroneCategory::Logistics}, {"industry", DroneCategory::Industry},
};

constexpr std::pair<std::string_view, ConfirmationKind> confirmation_kinds[] = {
    {"question", ConfirmationKind::Question},
    {"warning", ConfirmationKind::Warning},
    {"notice", ConfirmationKind::Notice},
    {"welcome", ConfirmationKind::Welcome},
};

DroneStats read_stats(const Record& record)
{
    return DroneStats{record.optional_text("damage"),   record.optional_float("dps"),
                      record.optional_float("speed"),   record.optional_float("optimal"),
                      record.optional_float("falloff"), record.optional_text("effect")};
}

// Braced initialisation reads the fields left to right, so the first fault reported is the first field's.
DroneGroupPreset read_preset(const Record& record)
{
    // `stats` must be present as an object even though each field inside it may be absent or null.
    return DroneGroupPreset{record.text("id"),
                            record.text("name"),
                            record.choice("category", drone_categories),
                            record.signed_integer("group_id"),
                            record.optional_signed_integer("type_id"),
                            record.text_list("members"),
                            read_stats(record.object("stats"))};
}

Confirmation read_confirmation(const Record& record)
{
    return Confirmation{record.text("key"), record.choice("kind", confirmation_kinds), record.optional_byte("answer"),
                        record.language_map("title"), record.optional_language_map("body")};
}

// The document's value under `key` when it is a JSON number without fraction, exponent or sign.
std::optional<std::uint64_t> non_negative_integer(const Json& document, std::string_view key)
{
    // A top-level array or plain value has no members to look up; it reads as a missing number and
    // is reported as schema None.
    if (!document.is_object())
        return std::nullopt;
    const auto found = document.find(key);
    if (found == document.end() || !found->is_number_unsigned())
        return std::nullopt;
    return found->get<std::uint64_t>();
}

template <class Item, class ReadRecord>
Result<Catalog<Item>> parse_catalog(const CatalogSpec<Item>& spec, std::string_view text, ReadRecord read_record)
{
    const std::string name(spec.name);
    auto parsed = parse_json(text);
    if (!parsed)
        return std::unexpected("Invalid " + name + ": " + parsed.error().reason);
    const Json& document = *parsed;
    const auto schema = non_negative_integer(document, "schema");
    // An absent schema compares unequal to any version, so one test covers both cases: with
    // version 1 expected, a 2 gives "Some(2)" and a missing field gives "None". Checking this
    // before the other fields means a document of another layout is reported as such, not as a
    // broken record.
    if (schema != spec.schema_version)
        return std::unexpected("Unsupported " + name + " schema " +
                               (schema ? "Some(" + std::to_string(*schema) + ")" : std::string("None")));
    const auto build = non_negative_integer(document, spec.build_key);
    if (!build)
        return std::unexpected(name + " has no build number");

    const auto list = document.find(spec.list_key);
    const Json missing;
    // A missing list is treated as JSON null, so it gets the same message as a list of the wrong
    // type. Both arms are const lvalues, so the reference binds to the document itself without
    // copying the array.
    const Json& records = list == document.end() ? missing : *list;
    const std::string list_key(spec.list_key);
    if (!records.is_array())
        return std::unexpected("Invalid " + name + ": " + catalog_fields::wrong_kind(records, "an array", list_key));
    std::vector<Item> items;
    items.reserve(records.size());
    try {
        // The index goes into the place, as in "presets[3]", so a fault names the exact record.
        // One bad record rejects the whole catalog; no partial list is returned.
        for (std::size_t index = 0; index < records.size(); ++index)
            items.push_back(read_record(Record(records[index], list_key + "[" + std::to_string(index) + "]")));
    }
    catch (const catalog_fields::Fault& fault) {
        return std::unexpected("Invalid " + name + ": " + fault.text);
    }
    if (items.empty())
        return std::unexpected(name + " is empty");
    // The list is const and shared, so readers can use it without a lock once they hold the
    // pointer.
    return Catalog<Item>{*build, std::make_shared<const std::vector<Item>>(std::move(items))};
}

std::string_view builtin_drone_text()
{
    return embedded_file("drone_groups.json").value_or("");
}
std::string_view builtin_confirmation_text()
{
    return embedded_file("confirmations.json").value_or("");
}

// The specs below point at these cells, which is how the templates reach the right one from a spec
// alone.
CatalogCell<DroneGroupPreset> drone_cell;
CatalogCell<Confirmation> confirmation_cell;

template <class Item> using CatalogParser = Result<Catalog<Item>> (*)(const CatalogSpec<Item>&, std::string_view);

// The catalog's current copy, made from its built-in text on first use. A built-in text that does not parse is a
// defect of the build itself, so it ends the program rather than run without the catalog.
template <class Item> CatalogCell<Item>& made_cell(const CatalogSpec<Item>& spec, CatalogParser<Item> parse)
{
    CatalogCell<Item>& cell = *spec.current;
    // Threads that arrive during the first parse wait here until it is finished. That is why the
    // cell can be filled without taking its lock: the other users in this file pass through this
    // call first.
    std::call_once(cell.made, [&] {
        auto catalog = parse(spec, spec.builtin());
        if (!catalog)
            std::abort();
        cell.catalog = std::move(*catalog);
    });
    return cell;
}

template <class Item>
std::shared_ptr<const std::vector<Item>> current_items(const CatalogSpec<Item>& spec, CatalogParser<Item> parse)
{
    auto& cell = made_cell(spec, parse);
    // The lock is held just long enough to copy the pointer, so a later swap does not disturb a
    // caller that is still walking its list.
    std::shared_lock lock(cell.lock);
    return cell.catalog.items;
}

} // namespace

// The values are positional: the build number is read from "sde_build" and the records from
// "presets". constinit requires constant initialisation, so the spec is ready before any start-up
// code runs.
constinit const CatalogSpec<DroneGroupPreset> DRONE_CATALOG_SPEC{
    "drone catalog", &builtin_drone_text, "drone_groups.json", "sde_build", "presets", &drone_cell, 1};
constinit const CatalogSpec<Confirmation> CONFIRMATION_CATALOG_SPEC{"confirmation catalog",
                                                                    &builtin_confirmation_text,
                                                                    "confirmations.json",
                                                                    "client_build",
                                                                    "dialogs",
                                                                    &confirmation_cell,
                                                                    1};

Result<Catalog<DroneGroupPreset>> parse_drone_catalog(const CatalogSpec<DroneGroupPreset>& spec, std::string_view text)
{
    return parse_catalog(spec, text, read_preset);
}

Result<Catalog<Confirmation>> parse_confirmation_catalog(const CatalogSpec<Confirmation>& spec, std::string_view text)
{
    return parse_catalog(spec, text, read_confirmation);
}

// Gives the list now in the cell: the built-in one until offer_drone_catalog puts a newer one
// there. Two calls may therefore return different lists, so keep one pointer for work that needs a
// consistent view.
std::shared_ptr<const std::vector<DroneGroupPreset>> bundled_drone_catalog()
{
    return current_items(DRONE_CATALOG_SPEC, &parse_drone_catalog);
}

std::shared_ptr<const std::vector<Confirmation>> bundled_confirmation_catalog()
{
    return current_items(CONFIRMATION_CATALOG_SPEC, &parse_confirmation_catalog);
}

bool offer_drone_catalog(Catalog<DroneGroupPreset> catalog)
{
    // A catalog without records would leave the dialog with nothing to offer; parsed catalogs never are.
    if (!catalog.items || catalog.items->empty())
        return false;
    // The built-in catalog has to be in place before the comparison. Otherwise the offer would be
    // measured against an unfilled cell, and the first later request would overwrite it with the
    // built-in text.
    auto& cell = made_cell(DRONE_CATALOG_SPEC, &parse_drone_catalog);
    {
        // The comparison and the swap share one exclusive lock, so of two offers made at once the
        // older cannot replace the newer. With build 100 in the cell, an offer of 100 is refused
        // and 101 is taken.
        std::unique_lock lock(cell.lock);
        if (catalog.build <= cell.catalog.build)
            return false;
        std::swap(cell.catalog, catalog);
    }
    // `catalog` now holds the replaced list; it is let go here, outside the lock.
    return true;
}

} // namespace corvel_core
