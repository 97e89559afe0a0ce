/*
 * Builds minisign key and signature files in memory with libsodium. make_minisign_keys comes
 * first, since it initialises the library and fills the keys the other functions take. Key and
 * signature lines are raw bytes, a two-byte tag, the key id and the payload, joined and then
 * encoded as base64.
 */
#include "corvel-core/tests/testing/minisign_signer.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace corvel_core::testing {

namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::array<std::uint8_t, 64> ed25519_sign(const MinisignKeys& keys, std::span<const std::uint8_t> message)
{
    std::array<std::uint8_t, 64> signature{};
    crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), keys.secret_key.data());
    return signature;
}

} // namespace

std::string base64(std::span<const std::uint8_t> bytes)
{
    // The encoded length counts a terminating NUL: 3 bytes need 5 characters, of which 4 remain
    // after the pop.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.pop_back(); // the terminating NUL
    return text;
}

std::string base64(std::string_view text)
{
    return base64(bytes_of(text));
}

MinisignKeys make_minisign_keys()
{
    // sodium_init returns 1 when already initialised, so repeated calls are fine and only a
    // negative result is an error.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialise");
    }
    MinisignKeys keys;
    crypto_sign_keypair(keys.public_key.data(), keys.secret_key.data());
    randombytes_buf(keys.key_id.data(), keys.key_id.size());
    return keys;
}

std::string minisign_public_key_file(const MinisignKeys& keys)
{
    // 2 tag bytes, 8 of key id and 32 of key make 42, which encode to 56 characters without
    // padding.
    std::vector<std::uint8_t> line{'E', 'd'};
    line.insert(line.end(), keys.key_id.begin(), keys.key_id.end());
    line.insert(line.end(), keys.public_key.begin(), keys.public_key.end());
    return "untrusted comment: minisign public key test\n" + base64(line) + "\n";
}

std::string minisign_public_key_setting(const MinisignKeys& keys)
{
    return base64(minisign_public_key_file(keys));
}

std::string minisign_signature_file(const MinisignKeys& keys, std::span<const std::uint8_t> message,
                                    std::string_view trusted_comment, MinisignAlgorithm algorithm)
{
    std::array<std::uint8_t, 64> signature{};
    // The prehashed form signs a 64-byte unkeyed BLAKE2b digest, the legacy form the message
    // itself. The tag below must match this choice, as it tells a verifier which one to check.
    if (algorithm == MinisignAlgorithm::Prehashed) {
        std::array<std::uint8_t, 64> digest{};
        crypto_generichash(digest.data(), digest.size(), message.data(), message.size(), nullptr, 0);
        signature = ed25519_sign(keys, digest);
    }
    else {
        signature = ed25519_sign(keys, message);
    }
    std::vector<std::uint8_t> line = bytes_of(algorithm == MinisignAlgorithm::Prehashed ? "ED" : "Ed");
    line.insert(line.end(), keys.key_id.begin(), keys.key_id.end());
    line.insert(line.end(), signature.begin(), signature.end());

    // The second signature covers the first signature's 64 raw bytes followed by the comment text,
    // without its "trusted comment: " label or newline. This binds the comment to the signature,
    // so changing either one breaks verification.
    std::vector<std::uint8_t> global(signature.begin(), signature.end());
    global.insert(global.end(), trusted_comment.begin(), trusted_comment.end());
    const auto global_signature = ed25519_sign(keys, global);

    return "untrusted comment: signature from minisign secret key\n" + base64(line) +
           "\ntrusted comment: " + std::string(trusted_comment) + "\n" + base64(global_signature) + "\n";
}

} // namespace corvel_core::testing
