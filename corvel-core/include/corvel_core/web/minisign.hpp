#pragma once

#include <corvel_core/support/result.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace corvel_core {

// A minisign public key: the signer's 8-byte key id and the Ed25519 public key.
struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

// The text that standard base64 (surrounding white space allowed) encodes: how key and signature files travel
// in settings and manifests. Absent when it is not base64.
std::optional<std::string> decode_base64_text(std::string_view base64);

// Reads a public key from its key file text ("untrusted comment: ..." then the base64 key line) or from the key
// line alone. Error: "Invalid public key".
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// Reads a public key given as base64 of the key file text (how the update key is configured).
// Error: "Invalid public key".
Result<MinisignPublicKey> decode_minisign_public_key(std::string_view base64_key_file);

// Checks a minisign signature file (untrusted comment, signature line, trusted comment, global signature) over
// the message: the key id must be the key's, the signature must verify (algorithm "ED": over the BLAKE2b-512
// hash of the message; legacy "Ed": over the message itself), and the global signature must verify over the
// signature and the trusted comment. All three are checked; any failure refuses the message. Returns the trusted
// comment (the text after "trusted comment: "), which the signer vouches for. Errors:
// "Invalid signature", "Unsupported signature algorithm", "Signature was made with a different key",
// "Signature verification failed", "Trusted comment verification failed".
Result<std::string> verify_minisign(const MinisignPublicKey& key, std::string_view signature_file,
                                    std::span<const std::uint8_t> message);

} // namespace corvel_core
