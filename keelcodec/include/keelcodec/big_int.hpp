#pragma once

#include "keelcodec/value.hpp"

#include <boost/multiprecision/cpp_int.hpp>

#include <utility>

namespace keelcodec {

// The arithmetic of a LONG's value; only the code that does any includes this header.
struct BigInt : boost::multiprecision::cpp_int {
    using Base = boost::multiprecision::cpp_int;

    BigInt() = default;
    using Base::Base;
    // Arithmetic on BigInts yields the library's own type: it converts back without a word.
    BigInt(Base value) noexcept : Base(std::move(value)) {}

    // The library's comparisons all match a derived type equally well; this one is exact.
    friend bool operator==(const BigInt& a, const BigInt& b) { return static_cast<const Base&>(a) == b; }
};

} // namespace keelcodec
