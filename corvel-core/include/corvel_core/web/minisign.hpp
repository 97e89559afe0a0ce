#pragma once

#include <corvel_core/support/result.hpp>

#include <array>
#include <cstdint>
#include <memory>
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

// A minisign signature check of a message that arrives in parts (a download written to its file as it comes), so
// that the message is never held whole. begin reads the signature file (untrusted comment, signature line, trusted
// comment, global signature) and checks that its key id is the key's; add takes the message part by part into its
// BLAKE2b-512 hash; finish verifies the signature over that hash and the global signature over the signature and
// the trusted comment, and returns the trusted comment (the text after "trusted comment: "), which the signer
// vouches for. Only minisign's prehashed algorithm "ED" (its default) is taken: the legacy "Ed" signs the message
// itself, which would have to be held whole. Errors of begin: "Invalid signature", "Unsupported signature
// algorithm", "Signature was made with a different key"; of finish: "Signature verification failed", "Trusted
// comment verification failed".
class MinisignCheck {
public:
    static Result<MinisignCheck> begin(const MinisignPublicKey& key, std::string_view signature_file);

    MinisignCheck(MinisignCheck&& other) noexcept;
    MinisignCheck& operator=(MinisignCheck&& other) noexcept;
    MinisignCheck(const MinisignCheck&) = delete;
    MinisignCheck& operator=(const MinisignCheck&) = delete;
    ~MinisignCheck();

    void add(std::span<const std::uint8_t> part);
    // Ends the check; the hash is used up.
    Result<std::string> finish();

private:
    struct State;
    explicit MinisignCheck(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace corvel_core
