#include <corvel_core/web/minisign.hpp>

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace corvel_core {

namespace {

constexpr std::string_view UNTRUSTED_PREFIX = "untrusted comment:";
constexpr std::string_view TRUSTED_PREFIX = "trusted comment: ";
constexpr std::size_t SIGNATURE_SIZE = crypto_sign_BYTES;
constexpr std::size_t KEY_ID_SIZE = 8;
constexpr std::size_t ALGORITHM_SIZE = 2;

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
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

bool ed25519_verifies(std::span<const std::uint8_t> signature, std::span<const std::uint8_t> message,
                      const MinisignPublicKey& key)
{
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.key.data()) == 0;
}

} // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text)
{
    const auto lines = lines_of(text);
    const std::size_t key_line = !lines.empty() && lines.front().starts_with(UNTRUSTED_PREFIX) ? 1 : 0;
    if (lines.size() <= key_line) {
        return std::unexpected("Invalid public key");
    }
    const auto bytes = base64_decode(lines[key_line]);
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

Result<MinisignPublicKey> decode_minisign_public_key(std::string_view base64_key_file)
{
    const auto file = decode_base64_text(base64_key_file);
    if (!file) {
        return std::unexpected("Invalid public key");
    }
    return parse_minisign_public_key(*file);
}

Result<std::string> verify_minisign(const MinisignPublicKey& key, std::string_view signature_file,
                                    std::span<const std::uint8_t> message)
{
    if (sodium_init() < 0) {
        return std::unexpected("Signature verification failed");
    }
    const auto lines = lines_of(signature_file);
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
    if (algorithm != "ED" && algorithm != "Ed") {
        return std::unexpected("Unsupported signature algorithm");
    }
    if (!std::equal(key.key_id.begin(), key.key_id.end(), signature->begin() + ALGORITHM_SIZE)) {
        return std::unexpected("Signature was made with a different key");
    }
    const std::span<const std::uint8_t> file_signature(signature->data() + ALGORITHM_SIZE + KEY_ID_SIZE,
                                                       SIGNATURE_SIZE);

    bool signed_correctly = false;
    if (algorithm == "ED") {
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), message.data(), message.size(), nullptr, 0);
        signed_correctly = ed25519_verifies(file_signature, digest, key);
    }
    else {
        signed_correctly = ed25519_verifies(file_signature, message, key);
    }
    if (!signed_correctly) {
        return std::unexpected("Signature verification failed");
    }

    const std::string_view trusted_comment = lines[2].substr(TRUSTED_PREFIX.size());
    std::vector<std::uint8_t> global_message(file_signature.begin(), file_signature.end());
    global_message.insert(global_message.end(), trusted_comment.begin(), trusted_comment.end());
    if (!ed25519_verifies(*global_signature, global_message, key)) {
        return std::unexpected("Trusted comment verification failed");
    }
    return std::string(trusted_comment);
}

} // namespace corvel_core
