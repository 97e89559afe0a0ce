/*
 * Reads, writes and tidies the formations kept in the ui section of a settings tree, where each
 * one is a dict member whose key holds a number and whose value is a tuple of name and probes.
 * Reading goes from the root to that dict and skips whatever does not have the expected shape,
 * while writing builds a new dict and puts it in place of the old one. The two save functions
 * check the numbers first and then hand write_formations to the shared file rewriter as the change
 * to apply. retain_valid_formations works on a plain list and touches neither tree nor file.
 */
#include <corvel_core/sections/formations.hpp>

#include <corvel_core/settings/backups.hpp>

#include "sections/section_writer.hpp"
#include "support/utf8.hpp"

#include <keelcodec/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace corvel_core {

namespace {

constexpr std::string_view formations_key = "bytes:probescanning.customFormations";
constexpr std::string_view selected_key = "bytes:probescanning.selectedFormationID";
constexpr std::size_t max_probes = 8;
// Counted in UTF-8 characters by first_characters, so a name at the limit can take more than 100
// bytes.
constexpr std::size_t max_name_characters = 100;

// The array of a tuple object ({"tuple": [...]}) with at least `size` elements, else null.
const Json* tuple_elements(const Json& value, std::size_t size)
{
    const Json* elements = find_member(value, "tuple");
    // The size test comes before a caller's indexing: reading past the end of a const JSON array
    // is undefined, so callers ask for as many elements as they go on to use.
    return elements && elements->is_array() && elements->size() >= size ? elements : nullptr;
}

const Json* find_formations(const Json& root)
{
    const Json* ui = find_ui_section(root);
    const Json* entry = ui ? find_member(*ui, formations_key) : nullptr;
    const Json* formations = entry ? tuple_value(*entry) : nullptr;
    // A tuple is an object in the JSON form too, so testing for an object alone would let one pass
    // as the dict of formations.
    return formations && keelcodec::is_dict_form(*formations) ? formations : nullptr;
}

// Expects a tuple of a position tuple and a range, as formation_value writes it. Whole numbers are
// accepted and become doubles; a null left by float_value is not a number, so the probe is
// refused.
std::optional<Probe> read_probe(const Json& value)
{
    const Json* probe = tuple_elements(value, 2);
    if (!probe || !(*probe)[1].is_number())
        return std::nullopt;
    const Json* position = tuple_elements((*probe)[0], 3);
    if (!position || !(*position)[0].is_number() || !(*position)[1].is_number() || !(*position)[2].is_number())
        return std::nullopt;
    return Probe{(*position)[0].get<double>(), (*position)[1].get<double>(), (*position)[2].get<double>(),
                 (*probe)[1].get<double>()};
}

// The game expects floats; a value with no float form is stored as None.
Json float_value(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

// A formation "A" with one probe at 1, 2, 3 and range 4 becomes {"tuple": ["utf8:A", [{"tuple":
// [{"tuple": [1.0, 2.0, 3.0]}, 4.0]}]]}. The id is not part of the value; write_formations puts it
// in the key.
Json formation_value(const StoredFormation& formation)
{
    Json probes = Json::array();
    for (const auto& probe : formation.probes) {
        const Json position{{"tuple", Json::array({float_value(probe.x), float_value(probe.y), float_value(probe.z)})}};
        probes.push_back(Json{{"tuple", Json::array({position, float_value(probe.range)})}});
    }
    return Json{{"tuple", Json::array({"utf8:" + formation.name, std::move(probes)})}};
}

bool is_finite_probe(const Probe& probe)
{
    return std::isfinite(probe.x) && std::isfinite(probe.y) && std::isfinite(probe.z) && std::isfinite(probe.range);
}

// Cuts only where a new character starts, so a multi-byte character is never split. For "aéb" and
// a count of 2, the walk passes one byte of "a" and two of "é", stops at "b" and returns three
// bytes. Text with no more than `count` characters comes back whole.
std::string first_characters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size(); ++at) {
        // Continuation bytes have the top bits 10 and do not count as a character.
        const bool starts_character = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (starts_character && characters++ == count)
            break;
    }
    return std::string(text.substr(0, at));
}

} // namespace

bool within_coordinate_bound(double metres)
{
    // Comparisons with NaN are false, so NaN counts as out of bounds. The bound itself is allowed.
    return std::abs(metres) <= MAX_COORDINATE_METRES;
}

bool within_coordinate_bound(const StoredFormation& formation)
{
    // Covers positions only, not the range. A formation without probes passes.
    return std::ranges::all_of(formation.probes, [](const Probe& probe) {
        return within_coordinate_bound(probe.x) && within_coordinate_bound(probe.y) && within_coordinate_bound(probe.z);
    });
}

// Accepts an optional sign followed by decimal digits and nothing else: "-5" gives -5 and "+7"
// gives 7, while "", "-" and "1a" give no id. The sign is taken off by hand because the digits are
// parsed as an unsigned magnitude.
std::optional<std::int64_t> formation_key_id(std::string_view key)
{
    std::string_view text = key_text(key);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    // With only digits left, from_chars consumes the whole text or reports overflow, so `end`
    // needs no check below.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative range reaches one further: -9223372036854775808 is accepted,
    // 9223372036854775808 is not.
    if (error != std::errc() || magnitude > max + (negative ? 1 : 0))
        return std::nullopt;
    if (!negative)
        return static_cast<std::int64_t>(magnitude);
    // The magnitude max + 1 has no positive int64 form to negate, so the minimum is returned
    // directly.
    return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

std::vector<StoredFormation> read_formations(const Json& root)
{
    std::vector<StoredFormation> formations;
    const Json* stored = find_formations(root);
    if (!stored)
        return formations;
    for (const auto& [key, value] : stored->items()) {
        const auto id = formation_key_id(key);
        const Json* elements = tuple_elements(value, 1);
        // Negative ids are left out of the result; write_formations carries those entries over on
        // its own, so callers do not need to know of them.
        if (!id || *id < 0 || !elements || !(*elements)[0].is_string())
            continue;
        StoredFormation formation{std::string(key_text((*elements)[0].get_ref<const std::string&>())), {}, *id};
        // A tuple with a name alone gives a formation without probes, and an unreadable probe is
        // dropped without losing the others.
        if (elements->size() > 1 && (*elements)[1].is_array())
            for (const auto& probe : (*elements)[1])
                if (auto read = read_probe(probe))
                    formation.probes.push_back(*read);
        formations.push_back(std::move(formation));
    }
    // Dict order is not id order. Different key texts such as "1" and "01" can give the same id;
    // the stable sort keeps those in stored order.
    std::stable_sort(formations.begin(), formations.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return formations;
}

Result<void> write_formations(Json& root, const std::vector<StoredFormation>& formations)
{
    // Filled with copies, because the dict they come from is replaced further down. Of the stored
    // entries only those with a negative id are kept; the rest must come from `formations`.
    Json written = Json::object();
    if (const Json* stored = find_formations(root))
        for (const auto& [key, value] : stored->items())
            if (const auto id = formation_key_id(key); id && *id < 0)
                written[key] = value;
    // The id makes the key, so of two formations with the same id the later one is stored.
    for (const auto& formation : formations)
        written["int:" + std::to_string(formation.id)] = formation_value(formation);
    const std::string timestamp = entry_timestamp();

    auto ui = ui_section_object(root);
    if (!ui)
        return std::unexpected(ui.error());
    Json& section = **ui;
    section[std::string(formations_key)] = Json{{"tuple", Json::array({timestamp, std::move(written)})}};

    // Replacing the list can leave the selection pointing at an id that is gone. With formations 0
    // and 1, a selected 7 becomes 0. A missing selection entry is not created.
    if (auto selected = section.find(selected_key); selected != section.end()) {
        if (Json* id = tuple_value(*selected)) {
            // The size test must come before the conversion to int64: an unsigned value above the
            // maximum would wrap and could match a wrong id.
            const bool names_a_formation =
                id->is_number_integer() &&
                (!id->is_number_unsigned() ||
                 id->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) &&
                std::any_of(formations.begin(), formations.end(),
                            [&](const auto& f) { return f.id == id->get<std::int64_t>(); });
            if (!names_a_formation)
                *id = formations.empty() ? 0 : formations.front().id;
        }
    }
    return {};
}

namespace {

// Runs before the file is opened. Without it float_value would store a NaN as null, and read_probe
// would drop that probe on the next read.
Result<void> finite_probes(const std::vector<StoredFormation>& formations)
{
    for (const auto& formation : formations)
        if (!std::all_of(formation.probes.begin(), formation.probes.end(), is_finite_probe))
            return std::unexpected("Formation '" + formation.name +
                                   "' has a probe position or range that is not a finite number");
    return {};
}

} // namespace

Result<void> save_formations(const std::filesystem::path& path, const std::vector<StoredFormation>& formations,
                             bool auto_backup)
{
    if (auto finite = finite_probes(formations); !finite)
        return finite;
    // The lambda holds `formations` by reference, which is enough because the rewriter applies the
    // change before it returns.
    return rewrite_settings_file(path, auto_backup, backup_reasons::formation_edit,
                                 [&](Json& root) { return write_formations(root, formations); });
}

Result<WriteOver> save_formations_over(const std::filesystem::path& path, const FileVersion& over,
                                       const std::vector<StoredFormation>& formations, bool auto_backup)
{
    if (auto finite = finite_probes(formations); !finite)
        return std::unexpected(std::move(finite.error()));
    return rewrite_settings_file_over(path, over, auto_backup, backup_reasons::formation_edit,
                                      [&](Json& root) { return write_formations(root, formations); });
}

// Keeps formations with a non-blank name and 1 to 8 probes, each finite and with a range above
// zero; one bad probe drops its whole formation.
std::vector<StoredFormation> retain_valid_formations(std::vector<StoredFormation> formations)
{
    std::vector<StoredFormation> kept;
    for (auto& formation : formations) {
        const std::string_view name = trim_white_space(formation.name);
        const auto valid_probe = [](const Probe& p) { return is_finite_probe(p) && p.range > 0; };
        if (name.empty() || formation.probes.empty() || formation.probes.size() > max_probes ||
            !std::all_of(formation.probes.begin(), formation.probes.end(), valid_probe))
            continue;
        // `name` is a view into formation.name. first_characters builds a separate string before
        // the assignment replaces the viewed text.
        formation.name = first_characters(name, max_name_characters);
        // Ids are dealt out again by position among those kept: when the second of three is
        // dropped, the others get 0 and 1.
        formation.id = static_cast<std::int64_t>(kept.size());
        kept.push_back(std::move(formation));
    }
    return kept;
}

} // namespace corvel_core
