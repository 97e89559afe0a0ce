#pragma once

#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// The dialog section a drone family is shown in, in the order of the sections.
enum class DroneCategory : std::uint8_t { Light, Medium, Heavy, Sentry, Special, Ewar, Logistics, Industry };

// The values a drone family gives the naming tokens; each absent when the catalog has none.
struct DroneStats {
    std::optional<std::string> damage = {}; // damage type, e.g. "EM", "Kin"
    std::optional<double> dps = {};         // damage per second of a full flight
    std::optional<double> speed = {};       // metres per second
    std::optional<double> optimal = {};     // metres
    std::optional<double> falloff = {};     // metres
    std::optional<std::string> effect = {}; // ready-made text, e.g. "1 jam", "17.5hp/5s"

    bool operator==(const DroneStats&) const = default;
};

// One drone family of the drone catalog.
struct DroneGroupPreset {
    std::string id;   // stable identifier, e.g. "hobgoblin", "light-ecm"
    std::string name; // family name: the start of every group label of the family
    DroneCategory category = DroneCategory::Light;
    std::int64_t group_id = 0;           // the game's inventory group, written as the group's droneGroupID
    std::optional<std::int64_t> type_id; // the item type whose icon stands for the family
    std::vector<std::string> members;    // the game's item names of the family's drones
    DroneStats stats;

    bool operator==(const DroneGroupPreset&) const = default;
};

enum class ConfirmationKind : std::uint8_t { Question, Warning, Notice, Welcome };

// Language code ("en", "zh") to text; the order carries no meaning.
using LanguageMap = std::map<std::string, std::string, std::less<>>;

// One suppressible game dialog of the confirmation catalog.
struct Confirmation {
    std::string key; // the text after "suppress." in a settings file's suppress section
    ConfirmationKind kind = ConfirmationKind::Question;
    std::optional<std::uint8_t> answer; // what the game records when the dialog is suppressed; absent when unknown
    LanguageMap title;
    LanguageMap body;

    bool operator==(const Confirmation&) const = default;
};

// A parsed catalog: its build number and its records in file order, shared and never changed once made.
template <class Record> struct Catalog {
    std::uint64_t build = 0;
    std::shared_ptr<const std::vector<Record>> items;
};

// The process-wide current copy of one catalog: made once from the built-in text, read under a shared lock.
template <class Record> struct CatalogCell {
    std::once_flag made;
    std::shared_mutex lock;
    Catalog<Record> catalog;
};

// The static description of one catalog: its name in messages, its built-in text, cache file, top-level keys,
// current copy and the one schema version accepted.
template <class Record> struct CatalogSpec {
    std::string_view name;
    std::string_view (*builtin)(); // the built-in JSON text
    std::string_view cache_file;
    std::string_view build_key;
    std::string_view list_key;
    CatalogCell<Record>* current;
    std::uint64_t schema_version;
};

extern const CatalogSpec<DroneGroupPreset> DRONE_CATALOG_SPEC;
extern const CatalogSpec<Confirmation> CONFIRMATION_CATALOG_SPEC;

// Parses a drone catalog document. Errors, in the order checked: "Invalid {name}: {}" (JSON syntax),
// "Unsupported {name} schema Some(n)" / "... schema None", "{name} has no build number", "Invalid {name}: {}"
// (a record fault), "{name} is empty". Pure.
Result<Catalog<DroneGroupPreset>> parse_drone_catalog(const CatalogSpec<DroneGroupPreset>& spec, std::string_view text);

// Parses a confirmation catalog document; the same checks and texts as parse_drone_catalog. Pure.
Result<Catalog<Confirmation>> parse_confirmation_catalog(const CatalogSpec<Confirmation>& spec, std::string_view text);

// The presets of the current drone catalog (the built-in one until a newer one is offered). Thread-safe.
std::shared_ptr<const std::vector<DroneGroupPreset>> bundled_drone_catalog();

// The dialogs of the built-in confirmation catalog. Thread-safe.
std::shared_ptr<const std::vector<Confirmation>> bundled_confirmation_catalog();

// Makes `catalog` the current drone catalog when its build number is strictly greater than the current one's;
// true when it did. Thread-safe; readers holding the older list keep it.
bool offer_drone_catalog(Catalog<DroneGroupPreset> catalog);

} // namespace corvel_core
