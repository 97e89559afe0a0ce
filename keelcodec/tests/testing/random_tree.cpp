/*
 * Builds random value trees for the tests, leaning towards inputs where encodings change form:
 * integer width limits, lengths around 255, special doubles and text that resembles a prefix.
 * TreeMaker::value picks a scalar or a container, and the container builders call it again with a
 * smaller depth until only scalars remain. All draws come from the caller's generator, so its
 * state alone carries over from one tree to the next.
 */
#include "keelcodec/tests/testing/random_tree.hpp"

#include "keelcodec/big_int.hpp"
#include "keelcodec/json.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <limits>
#include <set>

namespace keelcodec::testing {
namespace {

class TreeMaker {
public:
    explicit TreeMaker(std::mt19937_64& rng) : rng_(rng) {}

    MarshalValue value(int depth)
    {
        // The depth limit ends the recursion: from depth 6, at most five containers can nest
        // before a scalar is forced. Above the limit, half of the picks are still scalars.
        if (depth <= 1 || chance(2)) {
            return scalar();
        }
        switch (below(6)) {
        case 0:
            return MarshalValue{Tuple{items(depth)}};
        case 1:
            return MarshalValue{List{items(depth)}};
        case 2:
            return dict(depth);
        case 3:
            return MarshalValue{Instance{text(), value(depth - 1)}};
        case 4:
            return reduce(depth);
        default:
            return MarshalValue{Callback{value(depth - 1)}};
        }
    }

private:
    // The distribution includes both ends, hence n - 1. n must be at least 1, as 0 would wrap
    // around to the full 64-bit range.
    std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_); }
    bool chance(std::uint64_t one_in) { return below(one_in) == 0; }

    MarshalValue scalar()
    {
        switch (below(9)) {
        case 0:
            return MarshalValue{};
        case 1:
            return MarshalValue{chance(2)};
        case 2:
            return MarshalValue{integer()};
        case 3:
            return MarshalValue{big_integer()};
        case 4:
            return MarshalValue{floating()};
        case 5:
            return MarshalValue{Bytes{bytes()}};
        case 6:
            return MarshalValue{Str{text()}};
        case 7:
            return MarshalValue{Global{ascii(below(12))}};
        default:
            return MarshalValue{Bytes{ascii(below(6))}};
        }
    }

    std::int64_t integer()
    {
        // Values on both sides of the signed 8-, 16- and 32-bit limits, plus the 64-bit extremes.
        static constexpr std::array<std::int64_t, 14> edges = {-1,
                                                               0,
                                                               1,
                                                               127,
                                                               -128,
                                                               128,
                                                               32767,
                                                               -32768,
                                                               -32769,
                                                               2147483647,
                                                               -2147483648LL,
                                                               2147483648LL,
                                                               std::numeric_limits<std::int64_t>::max(),
                                                               std::numeric_limits<std::int64_t>::min()};
        return chance(2) ? edges[below(edges.size())] : static_cast<std::int64_t>(rng_());
    }

    BigInt big_integer()
    {
        BigInt value = 0;
        // Zero limbs leaves the value 0; three give up to 192 bits.
        const std::uint64_t limbs = below(4);
        for (std::uint64_t i = 0; i < limbs; ++i) {
            value = (value << 64) + rng_();
        }
        // The exponents run 7, 15, up to 79. In two's complement 128 needs a second byte for its
        // sign while -128 fits in one, so the negation below exercises both sides of that edge.
        if (chance(3)) {
            value = BigInt(1) << (8 * below(10) + 7); // powers of two at byte edges
        }
        return chance(2) ? BigInt(-value) : value;
    }

    double floating()
    {
        static constexpr std::array<double, 8> edges = {0.0,
                                                        -0.0,
                                                        1.0,
                                                        0.1,
                                                        std::numeric_limits<double>::infinity(),
                                                        -std::numeric_limits<double>::infinity(),
                                                        std::numeric_limits<double>::denorm_min(),
                                                        std::numeric_limits<double>::quiet_NaN()};
        // Raw bits reach subnormals and NaNs with arbitrary payloads, which drawing from a numeric
        // range would not.
        return chance(2) ? edges[below(edges.size())] : std::bit_cast<double>(rng_());
    }

    std::size_t length()
    {
        static constexpr std::array<std::size_t, 4> long_forms = {254, 255, 256, 300};
        return chance(20) ? long_forms[below(long_forms.size())] : below(5);
    }

    std::string bytes()
    {
        std::string out(length(), '\0');
        for (char& c : out) {
            c = static_cast<char>(below(256));
        }
        // The JSON form marks base64 with "b64:" after "bytes:", so plain bytes that begin with
        // those characters must not be mistaken for it.
        return chance(6) ? "b64:" + out : out;
    }

    std::string ascii(std::size_t size)
    {
        std::string out(size, 'a');
        for (char& c : out) {
            c = static_cast<char>('a' + below(26));
        }
        return out;
    }

    std::string text()
    {
        std::string out;
        const std::size_t size = length();
        for (std::size_t i = 0; i < size; ++i) {
            char32_t c = 0;
            // One range for each UTF-8 length from one to four bytes: 0x20 to 0x7E, 0x80 to 0x7FF,
            // 0xE000 to 0xFFFF and 0x10000 to 0x10FFFF. The third starts above the surrogates,
            // which valid UTF-8 cannot contain. The size counts code points, so 300 of them can
            // take up to 1200 bytes.
            switch (below(4)) {
            case 0:
                c = static_cast<char32_t>(0x20 + below(0x5F));
                break;
            case 1:
                c = static_cast<char32_t>(0x80 + below(0x780));
                break;
            case 2:
                c = static_cast<char32_t>(0xE000 + below(0x2000));
                break;
            default:
                c = static_cast<char32_t>(0x10000 + below(0x100000));
                break;
            }
            append(out, c);
        }
        return out;
    }

    // Writes c as UTF-8 without checking for surrogates, relying on text to avoid them. For
    // example, 0x80 becomes C2 80.
    static void append(std::string& out, char32_t c)
    {
        const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
        if (c < 0x80) {
            put(c);
        }
        else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
        else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }

    std::vector<MarshalValue> items(int depth)
    {
        std::vector<MarshalValue> out;
        // Long containers (past the one-byte count) only near the leaves, to keep trees small.
        const std::size_t count = depth <= 3 && chance(20) ? 255 + below(50) : below(5);
        for (std::size_t i = 0; i < count; ++i) {
            out.push_back(value(depth - 1));
        }
        return out;
    }

    // Wraps the key in a one-entry dict and reads back the member name, so the result is exactly
    // the name the JSON form uses.
    static std::string key_text(const MarshalValue& key)
    {
        return to_json(MarshalValue{Dict{{{key, MarshalValue{}}}}}).begin().key();
    }

    MarshalValue dict(int depth)
    {
        Dict out;
        std::set<std::string> texts;
        const std::size_t count = chance(20) ? 40 : below(5);
        for (std::size_t i = 0; i < count; ++i) {
            MarshalValue key = chance(8) ? value(depth - 1) : scalar();
            // Keys that differ as values can share a name, such as two NaNs with different
            // payloads, and a JSON object cannot keep both. A clash drops the entry before its
            // value is drawn, so count is an upper limit.
            if (texts.insert(key_text(key)).second) {
                out.pairs.emplace_back(std::move(key), value(depth - 1));
            }
        }
        return MarshalValue{std::move(out)};
    }

    MarshalValue reduce(int depth)
    {
        Reduce out;
        out.newobj = chance(2);
        out.callable = value(depth - 1);
        out.args = value(depth - 1);
        // Gives both an absent state and a present one, which may itself be None.
        if (chance(2)) {
            out.state = Box<MarshalValue>(value(depth - 1));
        }
        out.list_items = items(depth);
        for (std::size_t i = below(3); i > 0; --i) {
            // Repeated and container keys are left in here, unlike in dict, because the JSON form
            // writes these as an array of pairs and not as member names.
            out.dict_items.emplace_back(value(depth - 1), value(depth - 1));
        }
        return MarshalValue{std::move(out)};
    }

    std::mt19937_64& rng_;
};

} // namespace

MarshalValue random_tree(std::mt19937_64& rng, int depth)
{
    // The maker is a temporary holding just a reference, so repeated calls with the same generator
    // continue its sequence.
    return TreeMaker(rng).value(depth);
}

} // namespace keelcodec::testing
