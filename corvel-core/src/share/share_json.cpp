#include "share/share_json.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvel_core::share_detail {
namespace {

// Builds the tree from the parser's events, counting the nesting and watching the top-level "format" member.
// Members are appended directly, with an index of the names of large objects: Json's own insertion looks every
// name up by linear search, which makes an object of many members quadratic to read.
class BoundedDomBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    BoundedDomBuilder(Json& root, std::size_t max_depth) : root_(root), max_depth_(max_depth) {}

    bool null() { return add(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return add(Json(value)) != nullptr; }
    bool number_integer(number_integer_t value) { return add(Json(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t& literal)
    {
        // An integer literal too large for any integer type reaches us as a double.
        float_was_huge_integer_ = literal.find_first_not_of("0123456789") == std::string::npos;
        return add(Json(value)) != nullptr;
    }
    bool string(string_t& value) { return add(Json(std::move(value))) != nullptr; }
    bool binary(binary_t& value) { return add(Json::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) { return enter(Json::object()); }
    bool start_array(std::size_t) { return enter(Json::array()); }
    bool end_object() { return leave(); }
    bool end_array() { return leave(); }
    bool key(string_t& name)
    {
        pending_key_ = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool too_deep() const { return too_deep_; }
    bool format_is_huge_integer() const { return format_is_huge_integer_; }

private:
    // Objects with this many members or more get an index of their member names.
    static constexpr std::size_t indexed_from = 16;

    struct Open {
        Json* container;
        std::unordered_map<std::string, std::size_t> index; // member name -> position, once indexed
    };

    // Puts a value into the innermost open container (or makes it the root) and returns where it now stands.
    Json* add(Json value)
    {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& open = open_.back();
        if (open.container->is_array()) {
            auto& elements = open.container->get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        return put_member(open, std::move(value));
    }

    Json* put_member(Open& open, Json value)
    {
        // The members as the vector they are: the object's own operator[] looks names up.
        Json::object_t::Container& members = open.container->get_ref<Json::object_t&>();
        // A repeated member replaces the earlier one, so only the last "format" counts.
        if (open_.size() == 1 && pending_key_ == "format")
            format_is_huge_integer_ = value.is_number_float() && float_was_huge_integer_;
        // A repeated name replaces the earlier member's value in its place, as Json's own insertion does.
        const std::size_t found = find_member(open, members);
        if (found < members.size()) {
            members[found].second = std::move(value);
            return &members[found].second;
        }
        members.emplace_back(std::move(pending_key_), std::move(value));
        if (members.size() == indexed_from)
            for (std::size_t i = 0; i < members.size(); ++i)
                open.index.emplace(members[i].first, i);
        else if (members.size() > indexed_from)
            open.index.emplace(members.back().first, members.size() - 1);
        return &members.back().second;
    }

    // The position of the member named pending_key_, or members.size() when there is none.
    std::size_t find_member(const Open& open, const Json::object_t::Container& members) const
    {
        if (members.size() >= indexed_from) {
            const auto found = open.index.find(pending_key_);
            return found == open.index.end() ? members.size() : found->second;
        }
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].first == pending_key_)
                return i;
        return members.size();
    }

    bool enter(Json container)
    {
        if (open_.size() + 1 > max_depth_) {
            too_deep_ = true;
            return false;
        }
        Json* placed = add(std::move(container));
        open_.push_back({placed, {}});
        return true;
    }

    bool leave()
    {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::size_t max_depth_;
    std::vector<Open> open_;
    std::string pending_key_;
    bool too_deep_ = false;
    bool float_was_huge_integer_ = false;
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
    if (builder.too_deep())
        return std::unexpected(ShareJsonFailure::TooDeep);
    if (!complete)
        return std::unexpected(ShareJsonFailure::Syntax);
    parsed.format_is_huge_integer = builder.format_is_huge_integer();
    return parsed;
}

} // namespace corvel_core::share_detail
