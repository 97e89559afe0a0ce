#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace keelcodec {

// Deepest nesting a value tree may have, root included. The decoder, the encoder and the JSON form all
// recurse once per level, so this bound is what keeps hostile input from exhausting the stack.
inline constexpr std::uint32_t max_depth = 1000;

// Deepest nesting of dict keys inside dict keys, a key that holds a dict with keys of its own being two levels.
// A container key's JSON form is the escaped JSON text of the key, which holds the escaped texts of the keys inside
// it: each level escapes all of it once more, so the JSON form of a few hundred bytes nesting keys twenty levels
// deep would take gigabytes. Three levels keep a key's text within about 24 times its bytes; settings files use
// texts, numbers and small tuples as keys.
inline constexpr std::uint32_t max_key_levels = 3;

// An integer of any size, a LONG's value. Complete in "keelcodec/big_int.hpp": the big-integer library is heavy to
// compile, and most code that holds trees never does arithmetic on one.
struct BigInt;

// Holds a BigInt inside the node, as the big-integer type itself would, so that a LONG costs no heap of its own
// while this header stays free of the big-integer library: its copy, move and destruction are defined out of line.
class BigIntSlot {
public:
    explicit BigIntSlot(BigInt&& value) noexcept;
    BigIntSlot(const BigIntSlot& other);
    BigIntSlot(BigIntSlot&& other) noexcept;
    BigIntSlot& operator=(const BigIntSlot& other);
    BigIntSlot& operator=(BigIntSlot&& other) noexcept;
    ~BigIntSlot();

    // Out of line: std::launder needs the complete type, which only big_int.cpp sees.
    BigInt& get();
    const BigInt& get() const;

    friend bool operator==(const BigIntSlot& a, const BigIntSlot& b);

private:
    // The size and alignment of the big-integer type on every platform built for; big_int.cpp checks them.
    static constexpr std::size_t size = 32;
    static constexpr std::size_t alignment = 16;
    alignas(alignment) std::byte storage_[size];
};

// An owning pointer that copies its pointee: lets a tree node hold a single child by value.
// A moved-from Box is empty; it may only be destroyed, assigned, copied or compared.
template <class T> class Box {
public:
    Box() : ptr_(std::make_unique<T>()) {}
    Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
    Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
    Box(Box&& other) noexcept = default;
    Box& operator=(const Box& other) { return *this = Box(other); }
    Box& operator=(Box&& other) noexcept = default;
    ~Box() = default;

    T& operator*() { return *ptr_; }
    const T& operator*() const { return *ptr_; }
    T* operator->() { return ptr_.get(); }
    const T* operator->() const { return ptr_.get(); }

    friend bool operator==(const Box& a, const Box& b)
    {
        return a.ptr_ && b.ptr_ ? *a.ptr_ == *b.ptr_ : a.ptr_ == b.ptr_;
    }

private:
    std::unique_ptr<T> ptr_;
};

struct MarshalValue;
using ValuePair = std::pair<MarshalValue, MarshalValue>;

struct None {};
// Any bytes, no encoding implied.
struct Bytes {
    std::string bytes;
};
// Valid Unicode text held as UTF-8.
struct Str {
    std::string text;
};
struct Tuple {
    std::vector<MarshalValue> items;
};
struct List {
    std::vector<MarshalValue> items;
};
// Pairs in stream order; keys may repeat and every pair stays.
struct Dict {
    std::vector<ValuePair> pairs;
};
struct Global {
    std::string name;
};
struct Instance {
    std::string class_name;
    Box<MarshalValue> state;
};
// A reconstruction record of the REDUCE form, or of the NEWOBJ form when `newobj` (which has no callable).
struct Reduce {
    std::vector<MarshalValue> list_items;
    std::vector<ValuePair> dict_items;
    Box<MarshalValue> callable;
    Box<MarshalValue> args;
    std::optional<Box<MarshalValue>> state;
    bool newobj = false;
};
struct Callback {
    Box<MarshalValue> value;
};

// One node of a decoded settings stream. Owns its children: copying copies the whole subtree.
struct MarshalValue {
    // In payload order: Kind k holds the alternative with index k. An Instance and a Reduce, large and rare,
    // are held behind a Box so that every other node stays small; get_if<Instance>() and get_if<Reduce>()
    // reach them directly, as get_if<BigInt>() reaches the integer in its slot.
    enum class Kind : std::uint8_t {
        None,
        Bool,
        Int,
        Long,
        Float,
        Bytes,
        Str,
        Tuple,
        List,
        Dict,
        Global,
        Instance,
        Reduce,
        Callback
    };
    using Payload = std::variant<None, bool, std::int64_t, BigIntSlot, double, Bytes, Str, Tuple, List, Dict, Global,
                                 Box<Instance>, Box<Reduce>, Callback>;

    template <class T> static constexpr bool is_alternative = []<std::size_t... I>(std::index_sequence<I...>)
    {
        return (std::same_as<T, std::variant_alternative_t<I, Payload>> || ...);
    }
    (std::make_index_sequence<std::variant_size_v<Payload>>{});

    Payload payload;

    MarshalValue() = default;
    // Builds a node from any payload type, e.g. `MarshalValue{std::int64_t{5}}` or `MarshalValue{Str{"a"}}`.
    template <class T>
    // The constraint admits only payload types, never a MarshalValue, so the copy and move constructors stay
    // reachable; the check knows enable_if, not requires.
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
    requires is_alternative<std::remove_cvref_t<T>> MarshalValue(T&& value) : payload(std::forward<T>(value)) {}
    MarshalValue(Instance value) : payload(Box<Instance>(std::move(value))) {}
    MarshalValue(Reduce value) : payload(Box<Reduce>(std::move(value))) {}
    MarshalValue(BigInt value);

    Kind kind() const { return static_cast<Kind>(payload.index()); }
    template <class T> const T* get_if() const
    {
        if constexpr (std::same_as<T, Instance> || std::same_as<T, Reduce>) {
            const auto* boxed = std::get_if<Box<T>>(&payload);
            return boxed ? &**boxed : nullptr;
        }
        else if constexpr (std::same_as<T, BigInt>) {
            const auto* slot = std::get_if<BigIntSlot>(&payload);
            return slot ? &slot->get() : nullptr;
        }
        else {
            return std::get_if<T>(&payload);
        }
    }
    template <class T> T* get_if() { return const_cast<T*>(std::as_const(*this).get_if<T>()); }

    // Structural equality; floats compare bit for bit, so NaN equals itself and -0.0 differs from +0.0.
    friend bool operator==(const MarshalValue& a, const MarshalValue& b);
};

// Whether the value holds other values: a tuple, list, dict, instance, reduce record or callback. Such a dict key
// takes the "json:" form in the JSON form; any other is a scalar, named by its prefixed text.
bool is_container(const MarshalValue& value);

// The name of marshal type number `type` (a tag byte and 0x3F), e.g. "NONE", "MARK"; "UNKNOWN" when unassigned.
std::string_view type_name(std::uint8_t type);

} // namespace keelcodec
