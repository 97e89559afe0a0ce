#pragma once

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/file_version.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// One probe of a formation, in metres as the game stores it.
struct Probe {
    double x = 0;
    double y = 0;
    double z = 0;
    double range = 0;

    bool operator==(const Probe&) const = default;
};

// A custom probe formation as an account file stores it.
struct StoredFormation {
    std::string name; // without the typed-text prefix
    std::vector<Probe> probes;
    std::int64_t id = 0; // the number in the formation's key

    bool operator==(const StoredFormation&) const = default;
};

// The farthest from the centre a probe may lie along any axis, in metres (1e15 km): about 6.7 million AU, far beyond
// any solar system, and small enough that every distance worked out from such positions stays finite.
inline constexpr double MAX_COORDINATE_METRES = 1e18;

// Whether a coordinate in metres is a finite number of at most MAX_COORDINATE_METRES either way.
bool within_coordinate_bound(double metres);
// Whether every coordinate (x, y, z) of every probe of the formation is; ranges do not count.
bool within_coordinate_bound(const StoredFormation& formation);

// The id of a formations key: its text after the first ':' as an optional sign and decimal digits within 64 bits
// ("int:7", "long:7" and "7" all give 7); nothing for any other text.
std::optional<std::int64_t> formation_key_id(std::string_view key);

// The formations of a settings tree with an id of 0 or more, sorted by id (stable); empty when the section is
// missing or ill-formed. Probes that are not (x, y, z) and a range of numbers are skipped.
std::vector<StoredFormation> read_formations(const Json& root);

// Replaces the tree's formations by `formations` (keys "int:<id>"), keeping only the stored entries with a negative
// id, restamps the formations entry and points a selected-formation id that names none of them at the first one.
// Errors: "Settings file has an unexpected structure", "Settings 'ui' section has an unexpected structure"; the tree
// is unchanged then.
Result<void> write_formations(Json& root, const std::vector<StoredFormation>& formations);

// Writes `formations` into the account file (write_formations), backing it up first ("pre-formation-edit") when
// `auto_backup` is on. A formation with a coordinate or range that is not a finite number is refused before anything
// is touched: "Formation '{}' has a probe position or range that is not a finite number". Other errors, in this
// order: "Settings file does not exist", the decode's, the backup's, write_formations', the encode's,
// "Failed to write settings file: {}".
Result<void> save_formations(const std::filesystem::path& path, const std::vector<StoredFormation>& formations,
                             bool auto_backup);

// save_formations, only over the version `over` of the file (an editor's save): a file holding other bytes now is
// neither backed up nor written, and the result tells the version found.
Result<WriteOver> save_formations_over(const std::filesystem::path& path, const FileVersion& over,
                                       const std::vector<StoredFormation>& formations, bool auto_backup);

// The formations fit to share: names trimmed, not empty and cut to 100 characters; 1 to 8 probes, every coordinate
// finite and every range finite and above zero; ids renumbered 0, 1, 2 ... in the given order.
std::vector<StoredFormation> retain_valid_formations(std::vector<StoredFormation> formations);

} // namespace corvel_core
