/*
 * Turns prefixed strings such as "int:5" or "utf8:abc" into marshal values, and renders bytes and
 * doubles as text of the same form. tagged_text_into picks a parser by prefix, and that parser
 * either builds its result over the None node the caller passes in or returns an error without
 * having touched the node. Text after "json:" goes back through the JSON reader with the caller's
 * depth and key levels. parse_tagged_text supplies the fresh node for callers that have none.
 */
#include "keelcodec/json.hpp"

#include "base64.hpp"
#include "build_in_place.hpp"
#include "json_depth.hpp"
#include "keelcodec/big_int.hpp"
#include "keelcodec/utf8.hpp"
#include "long_bytes.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace keelcodec {
namespace {

using Built = std::expected<void, MarshalError>;

std::unexpected<MarshalError> bad(std::string_view what, std::string_view rest)
{
    return std::unexpected(MarshalError::invalid_json(std::string(what) + std::string(rest)));
}

// Builds `value` over the fresh None node `out`.
template <class T> Built build(MarshalValue& out, T&& value)
{
    build_in_place<std::remove_cvref_t<T>>(out, std::forward<T>(value));
    return {};
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text)
{
    // Empty text is refused here, so "long:" and an exponent without digits, as in "1e", fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// Splits an optional leading '+' or '-' from `text`; true when it was '-'.
bool take_sign(std::string_view& text)
{
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        const bool negative = text[0] == '-';
        text.remove_prefix(1);
        return negative;
    }
    return false;
}

Built parse_bool(std::string_view rest, MarshalValue& out)
{
    if (rest == "true" || rest == "false") {
        return build(out, rest == "true");
    }
    return bad("bad bool literal ", rest);
}

// The magnitude of 1 to 19 decimal digits, when it fits 64 bits.
std::optional<std::uint64_t> small_magnitude(std::string_view digits)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 with `end` on
    // the x; only the comparison with the end of the text rejects it.
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return magnitude;
}

Built parse_int(std::string_view rest, MarshalValue& out)
{
    std::string_view digits = rest;
    const bool negative = take_sign(digits);
    // Parsing the magnitude unsigned lets -2^63 through while its positive twin overflows; it takes digits only.
    const auto magnitude = small_magnitude(digits);
    // The limit is 9223372036854775807, or one more after a minus sign, so "-9223372036854775808"
    // passes and "9223372036854775808" does not.
    const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
    if (!magnitude || *magnitude > limit) {
        return bad("bad int literal ", rest);
    }
    // The subtraction is done unsigned, where it wraps: a magnitude of 2^63 becomes the smallest
    // int64, while negating it as a signed value would overflow.
    return build(out, negative ? static_cast<std::int64_t>(0 - *magnitude) : static_cast<std::int64_t>(*magnitude));
}

// The most significant digits a LONG of max_long_bytes can have: those of 2^1023.
constexpr std::size_t max_long_digits = 308;
// 128 bytes of two's complement reach from -2^1023 to 2^1023 - 1, and 2^1023 is about 8.99e307, a
// number of 308 digits. Changing max_long_bytes means recomputing the digit count.
static_assert(max_long_bytes == 128, "max_long_digits counts the digits of 2^(8 * max_long_bytes - 1)");

Built parse_long(std::string_view rest, MarshalValue& out)
{
    std::string_view digits = rest;
    const bool negative = take_sign(digits);
    if (!all_digits(digits)) {
        return bad("bad long literal ", rest);
    }
    const auto too_wide = [] {
        return bad("long literal wider than " + std::to_string(max_long_bytes) + " bytes", "");
    };
    // The width is judged before any big-number arithmetic, which grows with the square of it; leading zeros add none.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // At least one digit is left at this point: for "000" the search finds nothing, and the min
    // then cuts two zeros and keeps the last.
    if (digits.size() > max_long_digits) {
        return too_wide();
    }
    // Chunks of 18 digits fit a limb; parsing digits directly also keeps a leading 0 from meaning octal. Most
    // LONGs (timestamps above all) are one chunk and skip the big-number arithmetic.
    constexpr std::size_t chunk = 18;
    BigInt value;
    if (digits.size() <= chunk) {
        // The optional holds a value: the text is known to be digits only, and 18 of them fit 64
        // bits.
        value = *small_magnitude(digits);
    }
    else {
        // The first chunk takes the remainder so that each later one is exactly 18 digits long: 40
        // digits split into 4, 18 and 18.
        const std::size_t first = digits.size() % chunk == 0 ? chunk : digits.size() % chunk;
        for (std::size_t pos = 0, length = first; pos < digits.size(); pos += length, length = chunk) {
            // Each later chunk shifts the value by 10^18 before it is added: 12345678901234567890
            // starts as 12, then becomes 12 * 10^18 + 345678901234567890.
            value *= pos == 0 ? 1 : 1'000'000'000'000'000'000ULL;
            value += *small_magnitude(digits.substr(pos, length));
        }
    }
    // The sign goes on before the width is measured, because -2^1023 fits in 128 bytes and +2^1023
    // does not.
    if (negative) {
        value = -value;
    }
    // Numbers of the widest digit count may still need one byte more, which the decoder would refuse.
    if (digits.size() > chunk && long_to_bytes(value).size() > max_long_bytes) {
        return too_wide();
    }
    return build(out, BigIntSlot(std::move(value)));
}

// A decimal number: optional sign, digits with an optional fraction, optional exponent.
bool is_decimal(std::string_view text)
{
    take_sign(text);
    std::size_t i = 0;
    std::size_t mantissa_digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        ++mantissa_digits;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && is_digit(text[i]); ++i) {
            ++mantissa_digits;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "." and "e5"
    // fail.
    if (mantissa_digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::string_view exponent = text.substr(i + 1);
        take_sign(exponent);
        return all_digits(exponent);
    }
    return i == text.size();
}

Built parse_float(std::string_view rest, MarshalValue& out)
{
    // The special values have just these spellings. Others that from_chars would take, such as
    // "infinity" or "NaN", are stopped by is_decimal below.
    if (rest == "nan") {
        return build(out, std::numeric_limits<double>::quiet_NaN());
    }
    if (rest == "inf" || rest == "-inf") {
        return build(out, rest == "inf" ? std::numeric_limits<double>::infinity()
                                        : -std::numeric_limits<double>::infinity());
    }
    if (!is_decimal(rest)) {
        return bad("bad float literal ", rest);
    }
    std::string_view number = rest;
    // from_chars accepts a leading minus but no plus.
    if (number[0] == '+') {
        number.remove_prefix(1);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The syntax has been checked, but the range has not: "1e999" is a decimal number that no
    // double holds, and it fails here.
    if (ec != std::errc{} || end != number.data() + number.size()) {
        return bad("bad float literal ", rest);
    }
    return build(out, value);
}

Built parse_nested_json(std::string_view rest, std::uint32_t depth, std::uint32_t key_levels, MarshalValue& out)
{
    auto json = parse_json_text(rest);
    if (!json) {
        return bad("bad nested json: ", json.error().detail);
    }
    // The nested document counts on from the caller's depth and key levels instead of starting
    // afresh. Errors from this step are passed on as they are; only syntax errors get the "bad
    // nested json" prefix.
    auto value = from_json_at(*json, depth, key_levels);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    // construct_at runs no destructor on what was there, so `out` must still be the fresh None
    // node.
    std::construct_at(&out, std::move(*value));
    return {};
}

} // namespace

std::expected<void, MarshalError> tagged_text_into(std::string_view text, std::uint32_t depth, std::uint32_t key_levels,
                                                   MarshalValue& out)
{
    // A matching prefix with nothing after it gives an empty view, not nullopt, so "utf8:" builds
    // an empty string.
    const auto rest_after = [&text](std::string_view prefix) -> std::optional<std::string_view> {
        if (text.starts_with(prefix)) {
            return text.substr(prefix.size());
        }
        return std::nullopt;
    };
    // Nothing needs building, as `out` already is None.
    if (text == "none") {
        return {};
    }
    if (auto rest = rest_after("utf8:")) {
        return build(out, Str{std::string(*rest)});
    }
    // This has to be tested before "bytes:", which also matches; in the other order the base64
    // text would be taken as the raw bytes.
    if (auto rest = rest_after("bytes:b64:")) {
        auto bytes = base64_decode(*rest);
        if (!bytes) {
            return bad("bad base64 in bytes: ", "not canonical padded base64");
        }
        return build(out, Bytes{std::move(*bytes)});
    }
    if (auto rest = rest_after("bytes:")) {
        return build(out, Bytes{std::string(*rest)});
    }
    if (auto rest = rest_after("int:")) {
        return parse_int(*rest, out);
    }
    if (auto rest = rest_after("long:")) {
        return parse_long(*rest, out);
    }
    if (auto rest = rest_after("float:")) {
        return parse_float(*rest, out);
    }
    if (auto rest = rest_after("bool:")) {
        return parse_bool(*rest, out);
    }
    if (auto rest = rest_after("global:")) {
        return build(out, Global{std::string(*rest)});
    }
    if (auto rest = rest_after("json:")) {
        return parse_nested_json(*rest, depth, key_levels, out);
    }
    return bad("string value/key without a recognized prefix: ", text);
}

std::expected<MarshalValue, MarshalError> parse_tagged_text(std::string_view text)
{
    MarshalValue value;
    if (auto built = tagged_text_into(text, 1, 0, value); !built) {
        return std::unexpected(std::move(built.error()));
    }
    return value;
}

std::string bytes_text(std::string_view bytes)
{
    // Bytes that themselves begin with "b64:" are written as base64 even when they are valid
    // UTF-8, since "bytes:b64:" in front of plain text would be read back as base64.
    if (is_valid_utf8(bytes) && !bytes.starts_with("b64:")) {
        std::string text;
        text.reserve(6 + bytes.size());
        return text.append("bytes:").append(bytes);
    }
    return base64_encode(bytes, "bytes:b64:");
}

std::string float_text(double value)
{
    // The sign and payload of a NaN are not kept: each one gives the same text.
    if (std::isnan(value)) {
        return "float:nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "float:inf" : "float:-inf";
    }
    // The shortest fixed-notation digits that read back exactly; the longest (denormals, 1e308) fit easily.
    std::array<char, 400> digits;
    // Fixed notation writes no exponent: 1e21 comes out as a 1 with 21 zeros, and 2.0 as
    // "float:2".
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    return "float:" + std::string(digits.data(), ec == std::errc{} ? end : digits.data());
}

} // namespace keelcodec
