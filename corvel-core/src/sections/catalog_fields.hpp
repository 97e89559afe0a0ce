#pragma once

// Typed reading of one catalog record. A fault is thrown as catalog_fields::Fault and caught by the catalog
// parser, which turns it into the catalog's "Invalid {}: {}" text; no fault leaves the library as an exception.

#include <corvel_core/support/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvel_core::catalog_fields {

struct Fault {
    std::string text;
};

// "invalid type: null, expected an array at presets": what was found instead of what was needed, and where.
std::string wrong_kind(const Json& found, std::string_view expected, std::string_view where);

// One JSON object of a catalog with its place in the document ("presets[3]"), for fault texts.
class Record {
public:
    // Throws a Fault when `value` is not an object.
    Record(const Json& value, std::string where);

    std::string text(std::string_view key) const;
    std::optional<std::string> optional_text(std::string_view key) const;
    std::int64_t signed_integer(std::string_view key) const;
    std::optional<std::int64_t> optional_signed_integer(std::string_view key) const;
    // Any JSON number, with or without a fraction.
    std::optional<double> optional_float(std::string_view key) const;
    // An integer from 0 to 255.
    std::optional<std::uint8_t> optional_byte(std::string_view key) const;
    std::vector<std::string> text_list(std::string_view key) const;
    // An object whose values are all texts.
    std::map<std::string, std::string, std::less<>> language_map(std::string_view key) const;
    // The same, or the empty map when the key is absent or null.
    std::map<std::string, std::string, std::less<>> optional_language_map(std::string_view key) const;
    Record object(std::string_view key) const;

    // The text of `key` looked up among `names`.
    template <class Enum, std::size_t N>
    Enum choice(std::string_view key, const std::pair<std::string_view, Enum> (&names)[N]) const
    {
        const auto word = text(key);
        for (const auto& [name, value] : names)
            if (name == word)
                return value;
        throw Fault{"unknown variant `" + word + "` at " + place(key)};
    }

private:
    const Json& required(std::string_view key) const;
    const Json* present(std::string_view key) const; // null when absent or JSON null
    std::string place(std::string_view key) const;

    const Json& value_;
    std::string where_;
};

} // namespace corvel_core::catalog_fields
