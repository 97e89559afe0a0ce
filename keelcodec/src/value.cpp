/*
 * Compares marshal values by structure, tells containers from leaves and names type numbers for
 * display. Equality first matches the kinds and then visits the payload, coming back to the same
 * operator for nested values. All three depend on lists kept elsewhere, the payload's alternatives
 * and the tag numbers, and have to change with them.
 */
#include "keelcodec/value.hpp"

#include <array>
#include <bit>

namespace keelcodec {
bool operator==(const MarshalValue& a, const MarshalValue& b)
{
    // Values of different kinds are unequal even when the numbers agree, as with an Int 1 and a
    // Float 1.0. The std::get below relies on this check and would throw without it.
    if (a.payload.index() != b.payload.index()) {
        return false;
    }
    return std::visit(
        [&b]<class T>(const T& x) {
            const T& y = std::get<T>(b.payload);
            if constexpr (std::same_as<T, None>) {
                return true;
            }
            else if constexpr (std::same_as<T, double>) {
                // Comparing bits makes a NaN equal to one with the same bits and keeps 0.0 apart
                // from -0.0, the reverse of what == on doubles does.
                return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
            }
            else if constexpr (std::same_as<T, bool> || std::same_as<T, std::int64_t> || std::same_as<T, BigIntSlot>) {
                return x == y;
            }
            else if constexpr (std::same_as<T, Bytes>) {
                return x.bytes == y.bytes;
            }
            else if constexpr (std::same_as<T, Str>) {
                return x.text == y.text;
            }
            else if constexpr (std::same_as<T, Global>) {
                return x.name == y.name;
            }
            else if constexpr (std::same_as<T, Tuple> || std::same_as<T, List>) {
                return x.items == y.items;
            }
            else if constexpr (std::same_as<T, Dict>) {
                return x.pairs == y.pairs;
            }
            else if constexpr (std::same_as<T, Box<Instance>>) {
                return x->class_name == y->class_name && x->state == y->state;
            }
            else if constexpr (std::same_as<T, Box<Reduce>>) {
                return x->newobj == y->newobj && x->callable == y->callable && x->args == y->args &&
                       x->state == y->state && x->list_items == y->list_items && x->dict_items == y->dict_items;
            }
            else {
                // A new payload alternative without a branch of its own lands here and stops the
                // build.
                static_assert(std::same_as<T, Callback>);
                return x.value == y.value;
            }
        },
        a.payload);
}

bool is_container(const MarshalValue& value)
{
    // A new kind that holds other values must be listed here, or it counts as a leaf.
    switch (value.kind()) {
    case MarshalValue::Kind::Tuple:
    case MarshalValue::Kind::List:
    case MarshalValue::Kind::Dict:
    case MarshalValue::Kind::Instance:
    case MarshalValue::Kind::Reduce:
    case MarshalValue::Kind::Callback:
        return true;
    default:
        return false;
    }
}

std::string_view type_name(std::uint8_t type)
{
    // The position is the type number, so the unused numbers 0x00, 0x18, 0x1D and 0x1E need their
    // "UNKNOWN" entries to keep later names in place.
    static constexpr std::array<std::string_view, 48> names = {
        "UNKNOWN",   "NONE",      "GLOBAL",  "INT64",     "INT32",     "INT16",   "INT8",      "INT_N1",
        "INT_0",     "INT_1",     "FLOAT",   "FLOAT_0",   "COMPLEX",   "STR",     "STR_EMPTY", "STR_CHAR",
        "STR_SHORT", "STR_TABLE", "UNICODE", "BUFFER",    "TUPLE",     "LIST",    "DICT",      "INSTANCE",
        "UNKNOWN",   "CALLBACK",  "PICKLE",  "REFERENCE", "CRC_CHECK", "UNKNOWN", "UNKNOWN",   "TRUE",
        "FALSE",     "PICKLER",   "REDUCE",  "NEWOBJ",    "TUPLE0",    "TUPLE1",  "LIST0",     "LIST1",
        "UNICODE_0", "UNICODE_1", "DBROW",   "WSTREAM",   "TUPLE2",    "MARK",    "UTF8",      "LONG",
    };
    // The flag bits must be masked off beforehand: 0x4D is past the end and gives "UNKNOWN", while
    // its low six bits, 0x0D, give "STR".
    return type < names.size() ? names[type] : "UNKNOWN";
}

} // namespace keelcodec
