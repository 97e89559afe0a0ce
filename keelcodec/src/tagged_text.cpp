#include "keelcodec/json.hpp"

#include "base64.hpp"
#include "json_depth.hpp"
#include "keelcodec/utf8.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace keelcodec {
namespace {

using Value = std::expected<MarshalValue, MarshalError>;

std::unexpected<MarshalError> bad(std::string_view what, std::string_view rest)
{
    return std::unexpected(MarshalError::invalid_json(std::string(what) + std::string(rest)));
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text)
{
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

Value parse_bool(std::string_view rest)
{
    if (rest == "true" || rest == "false") {
        return MarshalValue{rest == "true"};
    }
    return bad("bad bool literal ", rest);
}

Value parse_int(std::string_view rest)
{
    std::string_view digits = rest;
    const bool negative = take_sign(digits);
    if (!all_digits(digits)) {
        return bad("bad int literal ", rest);
    }
    // Parsing the magnitude unsigned lets -2^63 through while its positive twin overflows.
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
    if (ec != std::errc{} || end != digits.data() + digits.size() || magnitude > limit) {
        return bad("bad int literal ", rest);
    }
    const std::int64_t value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return MarshalValue{value};
}

Value parse_long(std::string_view rest)
{
    std::string_view digits = rest;
    const bool negative = take_sign(digits);
    if (!all_digits(digits)) {
        return bad("bad long literal ", rest);
    }
    // Chunks of 18 digits fit a limb; parsing digits directly also keeps a leading 0 from meaning octal.
    BigInt value;
    constexpr std::size_t chunk = 18;
    const std::size_t first = digits.size() % chunk == 0 ? chunk : digits.size() % chunk;
    for (std::size_t pos = 0, length = first; pos < digits.size(); pos += length, length = chunk) {
        std::uint64_t part = 0;
        std::from_chars(digits.data() + pos, digits.data() + pos + length, part);
        value *= pos == 0 ? 1 : 1'000'000'000'000'000'000ULL;
        value += part;
    }
    if (negative) {
        value = -value;
    }
    return MarshalValue{std::move(value)};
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

Value parse_float(std::string_view rest)
{
    if (rest == "nan") {
        return MarshalValue{std::numeric_limits<double>::quiet_NaN()};
    }
    if (rest == "inf" || rest == "-inf") {
        return MarshalValue{rest == "inf" ? std::numeric_limits<double>::infinity()
                                          : -std::numeric_limits<double>::infinity()};
    }
    if (!is_decimal(rest)) {
        return bad("bad float literal ", rest);
    }
    std::string_view number = rest;
    if (number[0] == '+') {
        number.remove_prefix(1);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc{} || end != number.data() + number.size()) {
        return bad("bad float literal ", rest);
    }
    return MarshalValue{value};
}

Value parse_nested_json(std::string_view rest, std::uint32_t depth)
{
    auto json = parse_json_text(rest);
    if (!json) {
        return bad("bad nested json: ", json.error().detail);
    }
    return from_json_at(*json, depth);
}

} // namespace

std::expected<MarshalValue, MarshalError> parse_tagged_text_at(std::string_view text, std::uint32_t depth)
{
    const auto rest_after = [&text](std::string_view prefix) -> std::optional<std::string_view> {
        if (text.starts_with(prefix)) {
            return text.substr(prefix.size());
        }
        return std::nullopt;
    };
    if (text == "none") {
        return MarshalValue{};
    }
    if (auto rest = rest_after("utf8:")) {
        return MarshalValue{Str{std::string(*rest)}};
    }
    if (auto rest = rest_after("bytes:b64:")) {
        auto bytes = base64_decode(*rest);
        if (!bytes) {
            return bad("bad base64 in bytes: ", "not canonical padded base64");
        }
        return MarshalValue{Bytes{std::move(*bytes)}};
    }
    if (auto rest = rest_after("bytes:")) {
        return MarshalValue{Bytes{std::string(*rest)}};
    }
    if (auto rest = rest_after("int:")) {
        return parse_int(*rest);
    }
    if (auto rest = rest_after("long:")) {
        return parse_long(*rest);
    }
    if (auto rest = rest_after("float:")) {
        return parse_float(*rest);
    }
    if (auto rest = rest_after("bool:")) {
        return parse_bool(*rest);
    }
    if (auto rest = rest_after("global:")) {
        return MarshalValue{Global{std::string(*rest)}};
    }
    if (auto rest = rest_after("json:")) {
        return parse_nested_json(*rest, depth);
    }
    return bad("string value/key without a recognized prefix: ", text);
}

std::expected<MarshalValue, MarshalError> parse_tagged_text(std::string_view text)
{
    return parse_tagged_text_at(text, 1);
}

std::string bytes_text(std::string_view bytes)
{
    if (is_valid_utf8(bytes) && !bytes.starts_with("b64:")) {
        return "bytes:" + std::string(bytes);
    }
    return "bytes:b64:" + base64_encode(bytes);
}

std::string float_text(double value)
{
    if (std::isnan(value)) {
        return "float:nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "float:inf" : "float:-inf";
    }
    // The shortest fixed-notation digits that read back exactly; the longest (denormals, 1e308) fit easily.
    std::array<char, 400> digits;
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    return "float:" + std::string(digits.data(), ec == std::errc{} ? end : digits.data());
}

} // namespace keelcodec
