/*
 * Reads typed values out of one JSON object and throws a Fault that says what was found, what was
 * expected and where. Field readers get their value through `required` or `present`, which decide
 * what absence means, and then check its type. Each Record carries its place in the document, and
 * nested objects and list items extend that place. No text is converted to a number or the other
 * way round, so a wrong type ends the read.
 */
#include "sections/catalog_fields.hpp"

#include <limits>

namespace corvel_core::catalog_fields {

namespace {

// Numbers carry their value into the message, as in "integer 5", while strings, arrays and objects
// give just their kind, which keeps long content out of it.
std::string kind_name(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean";
    case Json::value_t::string:
        return "string";
    case Json::value_t::array:
        return "array";
    case Json::value_t::object:
        return "object";
    case Json::value_t::number_unsigned:
    case Json::value_t::number_integer:
        return "integer " + value.dump();
    case Json::value_t::number_float:
        return "floating point " + value.dump();
    default:
        return "other value";
    }
}

std::string text_of(const Json& value, std::string_view where)
{
    if (!value.is_string())
        throw Fault{wrong_kind(value, "a string", where)};
    return value.get<std::string>();
}

std::int64_t signed_of(const Json& value, std::string_view where)
{
    // The JSON library stores parsed non-negative integers as unsigned, so they need their own
    // range check before the cast. 9223372036854775807 passes; one more is a fault instead of
    // wrapping to a negative number.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw Fault{"integer " + value.dump() + " out of range for a 64-bit signed integer at " +
                        std::string(where)};
        return static_cast<std::int64_t>(number);
    }
    // Only integers held in signed form, such as negative ones, get this far, and they already
    // fit. A number written as 1.0 is floating point and falls through to the fault.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    throw Fault{wrong_kind(value, "a 64-bit signed integer", where)};
}

} // namespace

// An integer 5 in a name field gives "invalid type: integer 5, expected a string at
// presets[2].name".
std::string wrong_kind(const Json& found, std::string_view expected, std::string_view where)
{
    return "invalid type: " + kind_name(found) + ", expected " + std::string(expected) + " at " + std::string(where);
}

// The value is held by reference, so the parsed document must outlive the Record. The check reads
// `where_` because `where` has already been moved from.
Record::Record(const Json& value, std::string where) : value_(value), where_(std::move(where))
{
    if (!value_.is_object())
        throw Fault{wrong_kind(value_, "an object", where_)};
}

// Places grow by one step per level: "presets[3]" becomes "presets[3].stats", and a field read
// from that nested record "presets[3].stats.dps".
std::string Record::place(std::string_view key) const
{
    return where_ + "." + std::string(key);
}

// A JSON null counts as present here, so it fails the caller's type check instead of being called
// missing. A missing field is reported at the record's own place, since the field has none.
const Json& Record::required(std::string_view key) const
{
    const auto found = value_.find(key);
    if (found == value_.end())
        throw Fault{"missing field `" + std::string(key) + "` at " + where_};
    return *found;
}

// The pointer leads into the document and is not owned by the caller.
const Json* Record::present(std::string_view key) const
{
    const auto found = value_.find(key);
    return found == value_.end() || found->is_null() ? nullptr : &*found;
}

std::string Record::text(std::string_view key) const
{
    return text_of(required(key), place(key));
}

// Optional covers just absence and null; a present value of another type is still a fault.
std::optional<std::string> Record::optional_text(std::string_view key) const
{
    const auto* value = present(key);
    return value ? std::optional(text_of(*value, place(key))) : std::nullopt;
}

std::int64_t Record::signed_integer(std::string_view key) const
{
    return signed_of(required(key), place(key));
}

std::optional<std::int64_t> Record::optional_signed_integer(std::string_view key) const
{
    const auto* value = present(key);
    return value ? std::optional(signed_of(*value, place(key))) : std::nullopt;
}

std::optional<double> Record::optional_float(std::string_view key) const
{
    const auto* value = present(key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        throw Fault{wrong_kind(*value, "a number", place(key))};
    return value->get<double>();
}

std::optional<std::uint8_t> Record::optional_byte(std::string_view key) const
{
    const auto* value = present(key);
    if (!value)
        return std::nullopt;
    // Wrong type and wrong range get different messages: 3.0 is not an integer at all, while -1
    // and 256 are integers out of range. The largest value taken is 255.
    if (!value->is_number_integer())
        throw Fault{wrong_kind(*value, "an integer from 0 to 255", place(key))};
    if (value->is_number_unsigned() && value->get<std::uint64_t>() <= 255)
        return static_cast<std::uint8_t>(value->get<std::uint64_t>());
    throw Fault{"integer " + value->dump() + " out of range for an integer from 0 to 255 at " + place(key)};
}

// Order and duplicates are kept, and an empty array gives an empty list. A fault names the item,
// as in "presets[0].members[2]".
std::vector<std::string> Record::text_list(std::string_view key) const
{
    const auto& value = required(key);
    const auto where = place(key);
    if (!value.is_array())
        throw Fault{wrong_kind(value, "an array of strings", where)};
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index)
        texts.push_back(text_of(value[index], where + "[" + std::to_string(index) + "]"));
    return texts;
}

// An empty object gives an empty map, and the language names themselves are not checked.
std::map<std::string, std::string, std::less<>> Record::language_map(std::string_view key) const
{
    const auto& value = required(key);
    const auto where = place(key);
    if (!value.is_object())
        throw Fault{wrong_kind(value, "a map of strings", where)};
    std::map<std::string, std::string, std::less<>> texts;
    for (const auto& [language, text] : value.items()) {
        std::string field = where;
        field.append(".").append(language);
        texts.insert_or_assign(language, text_of(text, field));
    }
    return texts;
}

std::map<std::string, std::string, std::less<>> Record::optional_language_map(std::string_view key) const
{
    return present(key) ? language_map(key) : std::map<std::string, std::string, std::less<>>{};
}

// The Record constructor checks that the value is an object. The result refers into the same
// document as this one.
Record Record::object(std::string_view key) const
{
    return Record(required(key), place(key));
}

} // namespace corvel_core::catalog_fields
