/*
 * Checks the reading of minisign public keys and the verification of signature files over a
 * message that comes in pieces. Keys made on the spot sign MESSAGE through the test signer, and
 * files from the reference tool serve as a second source. The local verify_minisign drives
 * MinisignCheck in the order it needs: begin with key and signature, add for each piece, then
 * finish, which gives the trusted comment or an error text. The tests compare those texts exactly,
 * since they tell which of the checks refused the input.
 */
#include <corvel_core/web/minisign.hpp>

#include "corvel-core/tests/testing/minisign_signer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

using namespace corvel_core;
using corvel_core::testing::MinisignAlgorithm;

namespace {

// The zero after the ninth byte matters: code that took the message for a C string would miss the
// last four bytes.
const std::vector<std::uint8_t> MESSAGE = {'i', 'n', 's', 't', 'a', 'l', 'l', 'e', 'r', 0, 1, 2, 3};

// Made once with the reference signing tool (minisign 0.11, Debian's package), so that its files, not only this
// project's own signer, are known to verify:
//   printf 'MZ corvel test installer\n' > CorvelSetup-0.8.2-x86_64.exe
//   minisign -G -W -p test.pub -s test.key      (a throwaway key pair; its secret key was deleted)
//   minisign -S -s test.key -m CorvelSetup-0.8.2-x86_64.exe -x prehashed.minisig
//   minisign -S -l -s test.key -m CorvelSetup-0.8.2-x86_64.exe -x legacy.minisig
const std::string REFERENCE_MESSAGE = "MZ corvel test installer\n";
const std::string REFERENCE_PUBLIC_KEY = "untrusted comment: minisign public key 85B1F543CA38DDED\n"
                                         "RWTt3TjKQ/WxhX/9yyD0Rqq3I09qL2dvaOraCq1UGFuLh0dEOgyXMrdW\n";
const std::string REFERENCE_PREHASHED =
    "untrusted comment: signature from minisign secret key\n"
    "RUTt3TjKQ/WxhZ15ZcGK3kuZSVYF5iJ5V/wc2OV+dMHRjmeLwV+jPH3VkmUOwq8NfZ0DwfRK062Kx3u2i3/GS+MVLrNwcoUMdgo=\n"
    "trusted comment: timestamp:1797415080\tfile:CorvelSetup-0.8.2-x86_64.exe\thashed\n"
    "s0aONTXb1BM7g9TD/tNkwTItmHWsOQJCyCdr0+Aq1q1jkB0HWHJYfPXUU6A9yHzdO6eMqS+J8tGDYVPdZx8uDQ==\n";
const std::string REFERENCE_LEGACY =
    "untrusted comment: signature from minisign secret key\n"
    "RWTt3TjKQ/WxhS5GUzm+Q+v/kGhbkf42Eyf94x/CKYChAHV7hGaQ2s0/63kqQdFN1QYtwrIt2dDSAHhVLb1KZW1iBQ/52I80kQ8=\n"
    "trusted comment: timestamp:1797415080\tfile:CorvelSetup-0.8.2-x86_64.exe\n"
    "9oUHjvcEhwy4DRfLkPjNsqgBWM6g7s9etntL2255sf7TTiBlEF0nEVJpIOcCAbISMQrbsqgNu8Z2p0g0snwDCQ==\n";

MinisignPublicKey public_key_of(const corvel_core::testing::MinisignKeys& keys)
{
    // Goes through the text of a key file, so the tests that use this helper depend on the parser
    // as well.
    auto key = parse_minisign_public_key(corvel_core::testing::minisign_public_key_file(keys));
    EXPECT_TRUE(key.has_value());
    // ASSERT_ macros return without a value and cannot be used in a function with a result. A key
    // that does not parse therefore marks the test as failed above and goes on as an empty key.
    return key.value_or(MinisignPublicKey{});
}

// The check over the message handed over in `parts` pieces of about equal size, as a download arrives.
Result<std::string> verify_minisign(const MinisignPublicKey& key, const std::string& signature,
                                    std::span<const std::uint8_t> message, std::size_t parts = 1)
{
    // A signature file refused here ends the check before any piece of the message is handed over.
    auto check = MinisignCheck::begin(key, signature);
    if (!check) {
        return std::unexpected(check.error());
    }
    // Rounded up, so there are never more than `parts` pieces: 13 bytes in 5 parts give (13 + 4) /
    // 5 = 3, hence pieces of 3, 3, 3, 3 and 1. An empty message gives a step of 0, but the loop is
    // then not entered. `parts` must not be 0.
    const std::size_t step = (message.size() + parts - 1) / parts;
    for (std::size_t at = 0; at < message.size(); at += step) {
        // The last piece may be shorter than the step, and a subspan past the end would be
        // undefined.
        check->add(message.subspan(at, std::min(step, message.size() - at)));
    }
    return check->finish();
}

// Replaces line `index` (0-based) of a signature file.
std::string with_line(const std::string& file, std::size_t index, const std::string& line)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Lines are kept without their newline, and text after the last newline is dropped, so the
    // file has to end in one.
    for (std::size_t end; (end = file.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(file.substr(start, end - start));
    }
    // A signature file has four lines: untrusted comment, signature, trusted comment and global
    // signature, at 0 to 3. An index past the end throws.
    lines.at(index) = line;
    std::string out;
    for (const auto& each : lines) {
        out += each + "\n";
    }
    return out;
}

// The message arrives in parts; only the prehashed algorithm can be checked so, since the legacy one signs the
// message itself, which would have to be held whole. It is refused before any of the message is taken.
TEST(Minisign, PrehashedSignaturesVerifyInAnyPartsAndLegacyOnesAreRefused)
{
    const auto keys = corvel_core::testing::make_minisign_keys();
    const auto signature = corvel_core::testing::minisign_signature_file(keys, MESSAGE, "timestamp:1 file:a");
    // CRLF line ends, as a file edited on Windows would have them.
    std::string crlf;
    for (const char c : signature) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // From the whole message in one piece down to single bytes: the split must not change the
    // outcome.
    for (const std::size_t parts : {std::size_t{1}, std::size_t{2}, std::size_t{5}, MESSAGE.size()}) {
        EXPECT_EQ(verify_minisign(public_key_of(keys), signature, MESSAGE, parts), "timestamp:1 file:a") << parts;
        EXPECT_EQ(verify_minisign(public_key_of(keys), crlf, MESSAGE, parts), "timestamp:1 file:a") << parts;
    }
    const auto legacy =
        corvel_core::testing::minisign_signature_file(keys, MESSAGE, "timestamp:1 file:a", MinisignAlgorithm::Legacy);
    EXPECT_EQ(MinisignCheck::begin(public_key_of(keys), legacy).error(), "Unsupported signature algorithm");
}

TEST(Minisign, SignaturesOfTheReferenceToolVerifyAndGiveTheirTrustedComment)
{
    const auto key = parse_minisign_public_key(REFERENCE_PUBLIC_KEY);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(corvel_core::testing::base64(REFERENCE_PUBLIC_KEY).size(), 152u);
    const std::vector<std::uint8_t> message(REFERENCE_MESSAGE.begin(), REFERENCE_MESSAGE.end());
    auto altered = message;
    // Changes one bit of the final newline, so the altered message keeps its length.
    altered.back() ^= 0x01;
    auto verified = verify_minisign(*key, REFERENCE_PREHASHED, message);
    ASSERT_TRUE(verified.has_value()) << verified.error();
    EXPECT_EQ(*verified, "timestamp:1797415080\tfile:CorvelSetup-0.8.2-x86_64.exe\thashed");
    EXPECT_EQ(verify_minisign(*key, REFERENCE_PREHASHED, altered).error(), "Signature verification failed");
    // The message is unaltered here: the algorithm alone is the ground for refusal, not a
    // signature that fails to match.
    EXPECT_EQ(verify_minisign(*key, REFERENCE_LEGACY, message).error(), "Unsupported signature algorithm");
}

TEST(Minisign, EveryTamperingIsRefused)
{
    const auto keys = corvel_core::testing::make_minisign_keys();
    const auto key = public_key_of(keys);
    const auto signature = corvel_core::testing::minisign_signature_file(keys, MESSAGE, "timestamp:1 file:a");

    // One bit in each byte in turn, the zero byte and those behind it included, so no part of the
    // message can go unchecked.
    for (std::size_t i = 0; i < MESSAGE.size(); ++i) {
        auto flipped = MESSAGE;
        flipped[i] ^= 0x01;
        EXPECT_EQ(verify_minisign(key, signature, flipped).error(), "Signature verification failed") << i;
    }
    auto longer = MESSAGE;
    // The added byte is a zero, which a check that ignored length or trailing zeros would let
    // through.
    longer.push_back(0);
    EXPECT_EQ(verify_minisign(key, signature, longer).error(), "Signature verification failed");

    // Message and signature still match. Only the global signature on the last line covers this
    // comment, hence the different error text.
    EXPECT_EQ(verify_minisign(key, with_line(signature, 2, "trusted comment: timestamp:2 file:a"), MESSAGE).error(),
              "Trusted comment verification failed");

    // The untrusted comment is not signed, by design of the format.
    EXPECT_TRUE(verify_minisign(key, with_line(signature, 0, "untrusted comment: anything"), MESSAGE).has_value());
}

TEST(Minisign, AnotherKeyIsRefused)
{
    const auto signer = corvel_core::testing::make_minisign_keys();
    const auto signature = corvel_core::testing::minisign_signature_file(signer, MESSAGE, "c");

    // The second pair has a key id of its own, and comparing the ids is enough to name the cause.
    auto other = corvel_core::testing::make_minisign_keys();
    EXPECT_EQ(verify_minisign(public_key_of(other), signature, MESSAGE).error(),
              "Signature was made with a different key");

    // Same key id but another key: the id alone proves nothing.
    other.key_id = signer.key_id;
    EXPECT_EQ(verify_minisign(public_key_of(other), signature, MESSAGE).error(), "Signature verification failed");
}

TEST(Minisign, MalformedSignatureFilesAreRefused)
{
    const auto keys = corvel_core::testing::make_minisign_keys();
    const auto key = public_key_of(keys);
    const auto good = corvel_core::testing::minisign_signature_file(keys, MESSAGE, "c");
    std::vector<std::uint8_t> unknown_algorithm = {'X', 'X'};
    // Filled up to the 74 bytes of a real signature line (2 for the algorithm, 8 for the key id,
    // 64 for the signature), so the length passes and only the algorithm can be at fault.
    unknown_algorithm.resize(74, 0);

    struct Case {
        std::string name;
        std::string file;
        std::string error;
    };
    // For "three lines", `good` ends in a newline, so the search starts one character before it
    // and finds the newline that ends the third line. The + 1 keeps that newline and cuts off the
    // global signature.
    const std::vector<Case> cases = {
        {"empty", "", "Invalid signature"},
        {"three lines", good.substr(0, good.rfind('\n', good.size() - 2) + 1), "Invalid signature"},
        {"no untrusted comment", with_line(good, 0, "comment: x"), "Invalid signature"},
        {"no trusted comment", with_line(good, 2, "comment: c"), "Invalid signature"},
        {"signature not base64", with_line(good, 1, "!!!!"), "Invalid signature"},
        {"short signature", with_line(good, 1, corvel_core::testing::base64("EDshort")), "Invalid signature"},
        {"short global signature", with_line(good, 3, corvel_core::testing::base64("short")), "Invalid signature"},
        {"unknown algorithm", with_line(good, 1, corvel_core::testing::base64(unknown_algorithm)),
         "Unsupported signature algorithm"},
    };
    for (const auto& [name, file, error] : cases) {
        auto result = verify_minisign(key, file, MESSAGE);
        ASSERT_FALSE(result.has_value()) << name;
        EXPECT_EQ(result.error(), error) << name;
    }
}

TEST(Minisign, PublicKeyForms)
{
    const auto keys = corvel_core::testing::make_minisign_keys();
    const auto file = corvel_core::testing::minisign_public_key_file(keys);
    // With the first newline at f, the part starts at f + 1 and runs for size - f - 2 characters,
    // which leaves out the final newline too.
    const auto key_line = file.substr(file.find('\n') + 1, file.size() - file.find('\n') - 2);

    // A whole key file, its bare key line, and the base64 setting without and with a trailing
    // newline must all give the same key.
    for (const auto& parsed :
         {parse_minisign_public_key(file), parse_minisign_public_key(key_line),
          decode_minisign_public_key(corvel_core::testing::minisign_public_key_setting(keys)),
          decode_minisign_public_key(corvel_core::testing::minisign_public_key_setting(keys) + "\n")}) {
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->key_id, keys.key_id);
        EXPECT_EQ(parsed->key, keys.public_key);
    }
    // The setting is base64 of a 2-line file: 152 characters for the usual comment.
    EXPECT_EQ(corvel_core::testing::base64(std::string("untrusted comment: minisign public key 0123456789ABCDEF\n") +
                                           key_line + "\n")
                  .size(),
              152u);

    // The last one is proper base64 behind a proper comment, but holds only two bytes, too few for
    // a key.
    for (const std::string bad : {"", "untrusted comment: x\n", "not base64!", "untrusted comment: x\nRWQ=\n"}) {
        EXPECT_EQ(parse_minisign_public_key(bad).error(), "Invalid public key") << bad;
    }
    EXPECT_EQ(decode_minisign_public_key("").error(), "Invalid public key");
    EXPECT_EQ(decode_minisign_public_key("%%%").error(), "Invalid public key");
}

} // namespace
