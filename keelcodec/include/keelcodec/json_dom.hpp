#pragma once

#include "keelcodec/json.hpp"
#include "keelcodec/member_index.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keelcodec {

// Builds a Json tree from nlohmann's parser events (Json::sax_parse) in time linear in the text. Json's own parser
// inserts every member through the object's lookup, a linear search, which makes an object of many members
// quadratic to read (100,000 aliases took seconds, a hostile share's "json:" key could take minutes). Here members are
// appended directly, with an index of the names of large objects; a repeated name replaces the earlier member's value
// in its place, as Json's own insertion does, and derived builders are told of it. Parsing stops as soon as containers
// nest deeper than `max_depth` (the top-level container is level 1). Derived builders watch members through
// placing_member; sax_parse calls the SAX methods of the type it is given, so a derived builder may also hide one of
// them and call the base's.
class JsonDomBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    JsonDomBuilder(Json& root, std::size_t max_depth) : root_(root), max_depth_(max_depth) {}
    virtual ~JsonDomBuilder() = default;
    JsonDomBuilder(const JsonDomBuilder&) = delete;
    JsonDomBuilder& operator=(const JsonDomBuilder&) = delete;

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return add(Json(value)); }
    bool string(string_t& value) { return add(Json(std::move(value))); }
    bool binary(binary_t& value) { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return enter(Json::object()); }
    bool start_array(std::size_t) { return enter(Json::array()); }
    bool end_object() { return leave(); }
    bool end_array() { return leave(); }
    bool key(string_t& name)
    {
        pending_key_ = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        syntax_error_ = error.what();
        return false;
    }

    // Parsing stopped because containers nested deeper than max_depth.
    bool too_deep() const { return too_deep_; }
    std::size_t max_depth() const { return max_depth_; }
    // The parser's description of the syntax fault that stopped parsing, if one did.
    const std::string& syntax_error() const { return syntax_error_; }

protected:
    // Called before `value` becomes the member `name` of an object at nesting `depth` (1: the top-level container);
    // `repeated` when the object already has a member of that name, whose value `value` then replaces.
    virtual void placing_member(std::size_t depth, const std::string& name, const Json& value, bool repeated);

private:
    struct Open {
        Json* container;
        std::optional<MemberIndex> index; // once the object is large
    };

    bool add(Json value) { return place(std::move(value)) != nullptr; }
    // Puts a value into the innermost open container (or makes it the root) and returns where it now stands.
    Json* place(Json value);
    Json* put_member(Open& open, Json value);
    bool enter(Json container);
    bool leave();

    Json& root_;
    std::size_t max_depth_;
    std::vector<Open> open_;
    std::string pending_key_;
    std::string syntax_error_;
    bool too_deep_ = false;
};

} // namespace keelcodec
