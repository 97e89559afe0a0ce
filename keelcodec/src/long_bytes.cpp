/*
 * Converts between big integers and little-endian two's-complement bytes. Both directions have a
 * short path for values of up to 64 bits; wider ones go through unsigned bytes, with the sign
 * handled as a separate step.
 */
#include "long_bytes.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace keelcodec {

BigInt long_from_bytes(std::string_view bytes)
{
    // Most LONG values (timestamps above all) fit 64 bits and skip the big-number import.
    if (bytes.size() <= sizeof(std::uint64_t)) {
        std::uint64_t bits = 0;
        for (std::size_t i = bytes.size(); i-- > 0;) {
            bits = bits << 8 | static_cast<std::uint8_t>(bytes[i]);
        }
        // Moving the top byte's sign bit to bit 63 lets the signed right shift copy it back down:
        // the single byte 0x80 shifts by 56 each way and gives -128.
        const unsigned unused = 64 - 8 * static_cast<unsigned>(bytes.size());
        // Sign-extends from the top byte; no bytes is 0.
        return BigInt(unused == 64 ? 0 : static_cast<std::int64_t>(bits << unused) >> unused);
    }
    BigInt value;
    import_bits(value, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                reinterpret_cast<const std::uint8_t*>(bytes.data()) + bytes.size(), 8, false);
    // The import took the bytes as unsigned, so nine 0xFF bytes arrive as 2^72 - 1 and become -1
    // here.
    if (static_cast<std::uint8_t>(bytes.back()) & 0x80) {
        value -= BigInt(1) << (8 * bytes.size());
    }
    return value;
}

std::string long_to_bytes(const BigInt& value)
{
    static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
    // Zero leaves here with no bytes, so the magnitude below is never empty and back() is valid.
    if (const auto small = small_long(value)) {
        std::string bytes(small_long_size(*small), '\0');
        std::memcpy(bytes.data(), &*small, bytes.size());
        return bytes;
    }
    std::string bytes;
    const BigInt magnitude = abs(value);
    export_bits(magnitude, std::back_inserter(bytes), 8, false);
    const bool negative = value.sign() < 0;
    const bool top_bit_set = static_cast<std::uint8_t>(bytes.back()) & 0x80;
    // -2^(8n-1) already fits n bytes: its magnitude is 0x80 followed by zero bytes.
    const bool exact_negative_power = negative && static_cast<std::uint8_t>(bytes.back()) == 0x80 &&
                                      std::all_of(bytes.begin(), bytes.end() - 1, [](char b) { return b == 0; });
    // A set top bit would read as the wrong sign, so 2^63 grows from 8 to 9 bytes, while -2^71
    // stays at 9.
    if (top_bit_set && !exact_negative_power) {
        bytes.push_back('\0');
    }
    // Negates by inverting and adding one from the lowest byte up; the carry passes only through
    // bytes that were zero.
    if (negative) {
        bool carry = true;
        for (char& b : bytes) {
            const unsigned sum = static_cast<std::uint8_t>(~static_cast<std::uint8_t>(b)) + (carry ? 1u : 0u);
            b = static_cast<char>(sum & 0xFF);
            carry = sum > 0xFF;
        }
    }
    return bytes;
}

} // namespace keelcodec
