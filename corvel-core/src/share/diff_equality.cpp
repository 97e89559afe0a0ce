/*
 * Decides whether two JSON values count as the same setting, walking both together and stopping at
 * the first difference. same_setting_value settles numbers first and hands objects to same_object,
 * which calls it back for the member values, so nested values follow the same rules at any depth.
 */
#include "share/diff_equality.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace corvel_core::diff_detail {
namespace {

// A signed 5 equals an unsigned 5. The sign is checked first because -1 read as unsigned would
// equal 18446744073709551615.
bool same_integer(const Json& a, const Json& b)
{
    // Integers keep their sign apart: a negative one is stored signed, a non-negative one either way.
    const bool a_negative = a.is_number_integer() && !a.is_number_unsigned() && a.get<std::int64_t>() < 0;
    const bool b_negative = b.is_number_integer() && !b.is_number_unsigned() && b.get<std::int64_t>() < 0;
    if (a_negative || b_negative)
        return a_negative && b_negative && a.get<std::int64_t>() == b.get<std::int64_t>();
    return a.get<std::uint64_t>() == b.get<std::uint64_t>();
}

bool same_object(const Json& a, const Json& b)
{
    // The loops below advance `right` without testing it against its end, so they rely on equal
    // sizes.
    if (a.size() != b.size())
        return false;
    // Members in the same order need no index; others are looked up by name.
    bool same_order = true;
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
        if (left.key() != right.key()) {
            same_order = false;
            break;
        }
    if (same_order) {
        for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
            if (!same_setting_value(left.value(), right.value()))
                return false;
        return true;
    }
    std::unordered_map<std::string_view, const Json*> by_name;
    by_name.reserve(b.size());
    for (auto member = b.begin(); member != b.end(); ++member)
        by_name.emplace(member.key(), &member.value());
    for (auto member = a.begin(); member != a.end(); ++member) {
        const auto found = by_name.find(member.key());
        if (found == by_name.end() || !same_setting_value(member.value(), *found->second))
            return false;
    }
    return true;
}

} // namespace

bool same_setting_value(const Json& a, const Json& b)
{
    if (a.is_number_integer() && b.is_number_integer())
        return same_integer(a, b);
    if (a.is_number_float() && b.is_number_float())
        return a.get<double>() == b.get<double>();
    // Reached with an integer against a float, or a number against another kind: 1 and 1.0 differ.
    // Numbers must be settled before the type check, which would tell a signed 5 from an unsigned
    // one.
    if (a.is_number() || b.is_number())
        return false;
    if (a.type() != b.type())
        return false;
    if (a.is_object())
        return same_object(a, b);
    if (a.is_array()) {
        // Order counts in arrays, unlike in objects: [1, 2] and [2, 1] differ.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same_setting_value(a[i], b[i]))
                return false;
        return true;
    }
    return a == b; // null, boolean, string
}

} // namespace corvel_core::diff_detail
