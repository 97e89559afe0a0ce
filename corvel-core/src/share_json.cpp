/*
 * Parses share JSON into a tree in one pass, with a nesting bound and a check on the top-level
 * "format" member. The parser sends its events to a builder that updates its own depth and flags
 * before forwarding them to nlohmann's DOM builder. A container past the bound makes the builder
 * return false, which stops the parse. The flags are read after the parse to tell the failures
 * apart and to fill the result.
 */
#include "share_json.hpp"

#include <string>

namespace corvel_core::share_detail {
namespace {

// Builds the tree through nlohmann's own DOM builder while counting the nesting and watching "format".
class BoundedDomBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Passing false turns off exceptions in the DOM builder, so a syntax error comes back as a
    // false return from the parse.
    BoundedDomBuilder(Json& result, std::size_t max_depth) : dom_(result, false), max_depth_(max_depth) {}

    bool null()
    {
        value_seen();
        return dom_.null();
    }
    bool boolean(bool value)
    {
        value_seen();
        return dom_.boolean(value);
    }
    bool number_integer(number_integer_t value)
    {
        value_seen();
        return dom_.number_integer(value);
    }
    bool number_unsigned(number_unsigned_t value)
    {
        value_seen();
        return dom_.number_unsigned(value);
    }
    // The parser also reports integers too large for 64 bits here, with their source text. A
    // literal of digits alone is therefore such an integer: 18446744073709551616 counts as huge,
    // while 1.5, 1e30 and a negative number do not.
    bool number_float(number_float_t value, const string_t& literal)
    {
        const bool huge = literal.find_first_not_of("0123456789") == std::string::npos;
        value_seen();
        if (at_format_member_)
            format_is_huge_integer_ = huge;
        return dom_.number_float(value, literal);
    }
    bool string(string_t& value)
    {
        value_seen();
        return dom_.string(value);
    }
    bool binary(binary_t& value)
    {
        value_seen();
        return dom_.binary(value);
    }
    bool start_object(std::size_t elements) { return enter() && dom_.start_object(elements); }
    bool end_object()
    {
        leave();
        return dom_.end_object();
    }
    bool start_array(std::size_t elements) { return enter() && dom_.start_array(elements); }
    bool end_array()
    {
        leave();
        return dom_.end_array();
    }
    bool key(string_t& name)
    {
        // Depth 1 means the name belongs to the outermost object; a "format" nested further down
        // leaves the flags alone.
        if (depth_ == 1) {
            awaiting_format_value_ = name == "format";
            // A repeated member replaces the earlier one, so only the last "format" counts.
            if (awaiting_format_value_)
                format_is_huge_integer_ = false;
        }
        return dom_.key(name);
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& fault)
    {
        return dom_.parse_error(position, token, fault);
    }

    bool too_deep() const { return too_deep_; }
    bool format_is_huge_integer() const { return format_is_huge_integer_; }

  private:
    // Must run before depth_ changes, because a value belongs to the container it stands in.
    // Clearing the awaiting flag here keeps numbers inside a "format" array or object from being
    // taken for the format itself.
    void value_seen()
    {
        at_format_member_ = depth_ == 1 && awaiting_format_value_;
        awaiting_format_value_ = false;
    }
    bool enter()
    {
        value_seen();
        // With a bound of 2, "[[" is accepted and the third "[" raises depth_ to 3 and is refused,
        // before the DOM builder creates anything for it.
        if (++depth_ > max_depth_) {
            too_deep_ = true;
            return false;
        }
        return true;
    }
    void leave() { --depth_; }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::size_t max_depth_;
    std::size_t depth_ = 0;
    bool awaiting_format_value_ = false;
    bool at_format_member_ = false;
    bool too_deep_ = false;
    bool format_is_huge_integer_ = false;
};

} // namespace

std::expected<ParsedShareJson, ShareJsonFailure> parse_share_json(std::string_view text, std::size_t max_depth)
{
    // The parser would skip a byte-order mark silently; JSON text has none.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::unexpected(ShareJsonFailure::Syntax);
    ParsedShareJson parsed;
    BoundedDomBuilder builder(parsed.value, max_depth);
    const bool complete = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                          /*strict=*/true, /*ignore_comments=*/false);
    // Checked before completeness, since stopping for depth also makes sax_parse return false and
    // would otherwise be reported as a syntax error.
    if (builder.too_deep())
        return std::unexpected(ShareJsonFailure::TooDeep);
    if (!complete)
        return std::unexpected(ShareJsonFailure::Syntax);
    parsed.format_is_huge_integer = builder.format_is_huge_integer();
    return parsed;
}

} // namespace corvel_core::share_detail
