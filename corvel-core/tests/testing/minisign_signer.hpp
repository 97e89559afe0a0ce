#pragma once

// Makes minisign keys and signatures the way the release tooling does, so tests can sign fixtures on the fly.
// No private key is ever stored: every test makes its own.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvel_core::testing {

struct MinisignKeys {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> public_key{};
    std::array<std::uint8_t, 64> secret_key{};
};

enum class MinisignAlgorithm { Prehashed, Legacy };

// A fresh Ed25519 key pair with a random key id.
MinisignKeys make_minisign_keys();

// The two-line public key file: "untrusted comment: minisign public key <id>" and the base64 key line.
std::string minisign_public_key_file(const MinisignKeys& keys);

// Base64 of the public key file: the form of the update key setting.
std::string minisign_public_key_setting(const MinisignKeys& keys);

// The four-line signature file of the message with the given trusted comment.
std::string minisign_signature_file(const MinisignKeys& keys, std::span<const std::uint8_t> message,
                                    std::string_view trusted_comment,
                                    MinisignAlgorithm algorithm = MinisignAlgorithm::Prehashed);

// Standard base64 (with padding) of the bytes.
std::string base64(std::span<const std::uint8_t> bytes);
std::string base64(std::string_view text);

} // namespace corvel_core::testing
