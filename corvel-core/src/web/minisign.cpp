/*
 * Checks minisign signatures over data that arrives in parts. A public key is parsed first; begin
 * then reads the signature file and matches its key id, add feeds the data into a running hash,
 * and finish verifies the hash and then the trusted comment. The state between these calls lives
 * in one heap object owned by the check. Calls must come in that order, with finish once at the
 * end.
 */
#include <corvel_core/web/minisign.hpp>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace corvel_core {

namespace {

constexpr std::string_view UNTRUSTED_PREFIX = "untrusted comment:";
constexpr std::string_view TRUSTED_PREFIX = "trusted comment: ";
constexpr std::size_t SIGNATURE_SIZE = crypto_sign_BYTES;
constexpr std::size_t KEY_ID_SIZE = 8;
constexpr std::size_t ALGORITHM_SIZE = 2;

// Accepts files with CRLF line ends: a '\r' left in place would break the base64 and change the
// signed comment.
std::string_view without_line_end(std::string_view line)
{
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The views point into `text`, which must outlive them. A final line end adds no empty line:
// "a\nb\n" gives two lines.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(without_line_end(text.substr(0, end)));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text)
{
    // Three bytes for each full group of four characters, plus three for a partial one: 5
    // characters get 6 bytes. The vector is cut to the decoded length afterwards.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // With an end pointer given, the decoder can succeed after stopping at a foreign character, so
    // the end is compared too. No characters are ignored, not even blanks.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// Only the signature's pointer is passed on, so the span must hold SIGNATURE_SIZE bytes; the
// arrays in State guarantee that.
bool ed25519_verifies(std::span<const std::uint8_t> signature, std::span<const std::uint8_t> message,
                      const MinisignPublicKey& key)
{
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.key.data()) == 0;
}

} // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text)
{
    const auto lines = lines_of(text);
    // The comment line is optional: a bare base64 line is accepted as the key.
    const std::size_t key_line = !lines.empty() && lines.front().starts_with(UNTRUSTED_PREFIX) ? 1 : 0;
    if (lines.size() <= key_line) {
        return std::unexpected("Invalid public key");
    }
    const auto bytes = base64_decode(lines[key_line]);
    // The layout is 2 bytes of algorithm, 8 of key id and 32 of key, 42 in all. The size is tested
    // before the bytes are indexed.
    if (!bytes || bytes->size() != ALGORITHM_SIZE + KEY_ID_SIZE + crypto_sign_PUBLICKEYBYTES || (*bytes)[0] != 'E' ||
        (*bytes)[1] != 'd') {
        return std::unexpected("Invalid public key");
    }
    MinisignPublicKey key;
    std::copy_n(bytes->begin() + ALGORITHM_SIZE, KEY_ID_SIZE, key.key_id.begin());
    std::copy_n(bytes->begin() + ALGORITHM_SIZE + KEY_ID_SIZE, crypto_sign_PUBLICKEYBYTES, key.key.begin());
    return key;
}

std::optional<std::string> decode_base64_text(std::string_view base64)
{
    const auto bytes = base64_decode(trimmed(base64));
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

// Undoes two layers of base64: the outer one around the whole key file, then the one of the key
// line inside it.
Result<MinisignPublicKey> decode_minisign_public_key(std::string_view base64_key_file)
{
    const auto file = decode_base64_text(base64_key_file);
    if (!file) {
        return std::unexpected("Invalid public key");
    }
    return parse_minisign_public_key(*file);
}

struct MinisignCheck::State {
    MinisignPublicKey key;
    std::array<std::uint8_t, SIGNATURE_SIZE> signature{};
    std::array<std::uint8_t, SIGNATURE_SIZE> global_signature{};
    std::string trusted_comment;
    crypto_generichash_state hash{};
};

// These members are defined here because destroying the unique_ptr needs the complete State. A
// moved-from check holds no state, so add and finish must not be called on it.
MinisignCheck::MinisignCheck(std::unique_ptr<State> state) : state_(std::move(state)) {}
MinisignCheck::MinisignCheck(MinisignCheck&& other) noexcept = default;
MinisignCheck& MinisignCheck::operator=(MinisignCheck&& other) noexcept = default;
MinisignCheck::~MinisignCheck() = default;

Result<MinisignCheck> MinisignCheck::begin(const MinisignPublicKey& key, std::string_view signature_file)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative value is a
    // failure.
    if (sodium_init() < 0) {
        return std::unexpected("Signature verification failed");
    }
    const auto lines = lines_of(signature_file);
    // The four lines are the untrusted comment, the signature, the trusted comment and the global
    // signature. Later lines are ignored.
    if (lines.size() < 4 || !lines[0].starts_with(UNTRUSTED_PREFIX) || !lines[2].starts_with(TRUSTED_PREFIX)) {
        return std::unexpected("Invalid signature");
    }
    const auto signature = base64_decode(lines[1]);
    const auto global_signature = base64_decode(lines[3]);
    if (!signature || signature->size() != ALGORITHM_SIZE + KEY_ID_SIZE + SIGNATURE_SIZE || !global_signature ||
        global_signature->size() != SIGNATURE_SIZE) {
        return std::unexpected("Invalid signature");
    }
    const std::string_view algorithm(reinterpret_cast<const char*>(signature->data()), ALGORITHM_SIZE);
    // "ED" marks a signature over the BLAKE2b hash of the data, which lets add take it in parts.
    // "Ed", which signs the data itself, is refused, although the key's own tag is "Ed".
    if (algorithm != "ED") {
        return std::unexpected("Unsupported signature algorithm");
    }
    // The key id only selects the right error message early; the proof is the verification in
    // finish.
    if (!std::equal(key.key_id.begin(), key.key_id.end(), signature->begin() + ALGORITHM_SIZE)) {
        return std::unexpected("Signature was made with a different key");
    }
    auto state = std::make_unique<State>();
    state->key = key;
    std::copy_n(signature->begin() + ALGORITHM_SIZE + KEY_ID_SIZE, SIGNATURE_SIZE, state->signature.begin());
    std::copy_n(global_signature->begin(), SIGNATURE_SIZE, state->global_signature.begin());
    state->trusted_comment = std::string(lines[2].substr(TRUSTED_PREFIX.size()));
    // Unkeyed, with the 64-byte output that finish must ask for again.
    crypto_generichash_init(&state->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
    return MinisignCheck(std::move(state));
}

void MinisignCheck::add(std::span<const std::uint8_t> part)
{
    crypto_generichash_update(&state_->hash, part.data(), part.size());
}

Result<std::string> MinisignCheck::finish()
{
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash_final(&state_->hash, digest.data(), digest.size());
    if (!ed25519_verifies(state_->signature, digest, state_->key)) {
        return std::unexpected("Signature verification failed");
    }
    // The global signature covers the 64 signature bytes followed directly by the comment without
    // its prefix. This ties the comment to this signature, so it is returned only after both
    // checks pass.
    std::vector<std::uint8_t> global_message(state_->signature.begin(), state_->signature.end());
    global_message.insert(global_message.end(), state_->trusted_comment.begin(), state_->trusted_comment.end());
    if (!ed25519_verifies(state_->global_signature, global_message, state_->key)) {
        return std::unexpected("Trusted comment verification failed");
    }
    return state_->trusted_comment;
}

} // namespace corvel_core
