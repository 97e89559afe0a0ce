#include "share/share_json.hpp"

#include "support/json_parse.hpp"

#include <string>

namespace corvel_core::share_detail {
namespace {

// Builds the tree, watching the top-level "format" member: a literal too large for any integer type reaches the
// builder as a double.
class ShareDomBuilder final : public keelcodec::JsonDomBuilder {
public:
    using keelcodec::JsonDomBuilder::JsonDomBuilder;

    bool number_float(number_float_t value, const string_t& literal)
    {
        float_was_huge_integer_ = literal.find_first_not_of("0123456789") == std::string::npos;
        return keelcodec::JsonDomBuilder::number_float(value, literal);
    }

    bool format_is_huge_integer() const { return format_is_huge_integer_; }

private:
    void placing_member(std::size_t depth, const std::string& name, const Json& value, bool) override
    {
        // A repeated member replaces the earlier one, so only the last "format" counts.
        if (depth == 1 && name == "format")
            format_is_huge_integer_ = value.is_number_float() && float_was_huge_integer_;
    }

    bool float_was_huge_integer_ = false;
    bool format_is_huge_integer_ = false;
};

} // namespace

std::expected<ParsedShareJson, ShareJsonFailure> parse_share_json(std::string_view text, std::size_t max_depth)
{
    ParsedShareJson parsed;
    ShareDomBuilder builder(parsed.value, max_depth);
    if (auto complete = parse_json_into(text, builder); !complete)
        return std::unexpected(complete.error().kind == JsonRefusal::Kind::TooDeep ? ShareJsonFailure::TooDeep
                                                                                   : ShareJsonFailure::Syntax);
    parsed.format_is_huge_integer = builder.format_is_huge_integer();
    return parsed;
}

} // namespace corvel_core::share_detail
