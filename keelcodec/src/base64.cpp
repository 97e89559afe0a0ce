#include "base64.hpp"

#include <sodium.h>

namespace keelcodec {

std::string base64_encode(std::string_view bytes)
{
    constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      variant);
    text.pop_back(); // the terminating NUL
    return text;
}

std::optional<std::string> base64_decode(std::string_view text)
{
    // libsodium refuses missing padding, stray characters and non-zero leftover bits, so only the canonical
    // form of each byte string is accepted.
    std::string bytes(text.size() / 4 * 3 + 1, '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

} // namespace keelcodec
