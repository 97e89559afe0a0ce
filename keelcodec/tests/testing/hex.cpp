/*
 * Converts test data between byte strings and spaced hex text. from_hex joins digits in pairs
 * through nibble and throws on a stray character or an unpaired digit; to_hex writes text that
 * from_hex reads back.
 */
#include "keelcodec/tests/testing/hex.hpp"

#include <stdexcept>

namespace keelcodec::testing {
namespace {

int nibble(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    throw std::invalid_argument("not a hex digit in test data");
}

} // namespace

std::string from_hex(std::string_view text)
{
    std::string bytes;
    // -1 means no first digit is waiting. Spaces leave it alone, so "7 D" still reads as 0x7D.
    int high = -1;
    for (char c : text) {
        if (c == ' ') {
            continue;
        }
        if (high < 0) {
            high = nibble(c);
        }
        else {
            bytes.push_back(static_cast<char>(high * 16 + nibble(c)));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hex digits in test data");
    }
    return bytes;
}

std::string to_hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // Unsigned, so that 0xFF shifts to index 15 and not to a negative one.
    for (unsigned char b : bytes) {
        if (!text.empty()) {
            text.push_back(' ');
        }
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0xF]);
    }
    return text;
}

} // namespace keelcodec::testing
