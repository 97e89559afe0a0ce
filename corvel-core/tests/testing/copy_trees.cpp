/*
 * Builds random settings trees and writes a dict as a stream in which repeated values become
 * references. CopyTreeMaker draws its choices from the caller's generator, so the seed decides the
 * tree, and it reuses some earlier entries whole, which gives SharingWriter equal values to find.
 * SharingWriter produces only the body and counts the slots it hands out.
 * stream_with_shared_values has to run it to the end before putting the stream together, because
 * the slot count and the checksum stand ahead of the body they describe.
 */
#include "corvel-core/tests/testing/copy_trees.hpp"

#include <corvel_core/copy/copy_groups.hpp>

#include <keelcodec/big_int.hpp>
#include <keelcodec/writer.hpp>

#include "keelcodec/tests/testing/random_tree.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace corvel_core::testing {
namespace {

using namespace keelcodec;

// Holds a reference to the caller's generator, which must outlive it and moves on with each draw.
class CopyTreeMaker {
public:
    CopyTreeMaker(std::mt19937_64& rng, corvel_core::SettingsKind kind) : rng_(rng), kind_(kind) {}

    MarshalValue tree()
    {
        Dict root;
        for (const corvel_core::CopyGroup& group : corvel_core::COPY_GROUPS) {
            // Groups that live inside the ui section are left to ui(), which puts their entries in
            // the nested dict.
            if (group.in_ui_section || !applies(group))
                continue;
            for (const std::string_view pattern : group.patterns)
                if (!chance(4))
                    root.pairs.emplace_back(section_key(pattern), value());
        }
        // Three draws from five names can already give the same key twice, apart from
        // repeat_some().
        for (int i = 0; i < 3; ++i)
            root.pairs.emplace_back(Bytes{"section" + std::to_string(below(5))}, value());
        if (chance(8))
            root.pairs.emplace_back(std::int64_t{7}, value());
        // On average one tree in twelve lacks this section, and one in fifteen of the rest holds a
        // tuple where a dict is expected.
        if (!chance(12))
            root.pairs.emplace_back(Bytes{"ui"}, chance(15) ? MarshalValue{Tuple{{value(), value()}}} : ui());
        if (chance(8))
            root.pairs.emplace_back(Str{"ui"}, ui());
        // The repeat is added after the shuffle, so it stands last, behind the pair whose key it
        // copies.
        std::shuffle(root.pairs.begin(), root.pairs.end(), rng_);
        repeat_some(root);
        return MarshalValue{std::move(root)};
    }

private:
    // Gives 0 to n - 1, both included; n must be at least 1, since n - 1 wraps around at zero.
    // chance(4) thus holds when a draw from 0 to 3 gives 0.
    std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_); }
    bool chance(std::uint64_t one_in) { return below(one_in) == 0; }

    bool applies(const corvel_core::CopyGroup& group)
    {
        // Now and then a section of the other kind's groups, which the copy must handle the same way.
        return corvel_core::group_applies_to(group, kind_) || chance(6);
    }

    MarshalValue section_key(std::string_view pattern)
    {
        if (chance(6))
            return MarshalValue{Str{std::string(pattern)}};
        return MarshalValue{Bytes{std::string(pattern)}};
    }

    MarshalValue value() { return keelcodec::testing::random_tree(rng_, 3); }

    // A (timestamp, setting) entry, as the game stores them; a few share one value, for the stream to reference.
    MarshalValue entry()
    {
        // The emptiness test comes first because below() cannot take zero.
        if (!shared_.empty() && chance(5))
            return shared_[below(shared_.size())];
        MarshalValue made{Tuple{{MarshalValue{BigInt(133'485'408'000'000'000ULL) + below(1000)}, value()}}};
        if (chance(4))
            shared_.push_back(made);
        return made;
    }

    MarshalValue ui()
    {
        Dict ui;
        for (const corvel_core::CopyGroup& group : corvel_core::COPY_GROUPS) {
            if (!group.in_ui_section || !applies(group))
                continue;
            // Each pattern gets zero to two entries with a suffix from 0 to 3, so two of them may
            // share a key.
            for (const std::string_view pattern : group.patterns)
                for (std::uint64_t n = below(3); n > 0; --n)
                    ui.pairs.emplace_back(Bytes{std::string(pattern) + std::to_string(below(4))}, entry());
        }
        for (int i = 0; i < 4; ++i)
            ui.pairs.emplace_back(Bytes{"other" + std::to_string(below(8))}, entry());
        if (chance(4))
            ui.pairs.emplace_back(Bytes{"market_\xFF"}, entry());
        if (chance(4))
            ui.pairs.emplace_back(Bytes{"b64:camera"}, entry());
        if (chance(6))
            ui.pairs.emplace_back(Str{"chatchannels"}, entry());
        if (chance(10))
            ui.pairs.emplace_back(MarshalValue{Tuple{{MarshalValue{Bytes{"editHistory"}}}}}, entry());
        std::shuffle(ui.pairs.begin(), ui.pairs.end(), rng_);
        repeat_some(ui);
        return MarshalValue{std::move(ui)};
    }

    // A key given twice: the JSON form keeps its first place and its last value.
    void repeat_some(Dict& dict)
    {
        if (dict.pairs.size() < 2 || !chance(4))
            return;
        // The key is copied before the append, which may move the pairs and leave this reference
        // dangling. The binding named value hides the method, hence this->value() below.
        const auto& [key, value] = dict.pairs[below(dict.pairs.size())];
        const MarshalValue repeated_key = key;
        dict.pairs.emplace_back(repeated_key, this->value());
    }

    std::mt19937_64& rng_;
    corvel_core::SettingsKind kind_;
    // Entries already handed out that entry() may return again unchanged.
    std::vector<MarshalValue> shared_;
};

void put_le32(std::string& out, std::uint32_t value)
{
    char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    out.append(bytes, sizeof bytes);
}

// Sizes up to 254 take one byte; from 255 on, the byte FF announces a four-byte size. So 254 is
// the single byte FE, while 255 takes five bytes. The size must fit in 32 bits.
void put_size(std::string& out, std::size_t size)
{
    if (size < 255) {
        out += static_cast<char>(size);
        return;
    }
    out += '\xFF';
    put_le32(out, static_cast<std::uint32_t>(size));
}

// Adler-32: a sums the bytes starting from 1, b sums the successive values of a, both modulo
// 65521. The single byte 97 makes both 98, giving 0x00620062; empty input gives 1. Reading each
// char as unsigned keeps bytes above 127 from being added as negative numbers.
std::uint32_t adler32(std::string_view bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Tags whose value the reader may store in a slot.
bool storable(char tag)
{
    static constexpr char tags[] = {0x02, 0x13, 0x14, 0x15, 0x16, 0x17, 0x22, 0x23, 0x25, 0x27, 0x2C, 0x2F};
    return std::ranges::find(tags, tag) != std::end(tags);
}

// Slots are numbered from zero in the order in which values are first stored, so the writing order
// fixes what each reference means. One object serves one stream.
class SharingWriter {
public:
    explicit SharingWriter(bool map_mode) : map_mode_(map_mode) {}

    // Writes a dict whose pair values repeat as references; one level further down for the ui section.
    void dict(const Dict& dict, int levels_to_share)
    {
        out_ += '\x16';
        put_size(out_, dict.pairs.size());
        // Each value goes out before its key, and slots are handed out in that same order.
        for (const auto& [key, value] : dict.pairs) {
            // A dict opened here gets no slot itself; its values are shared instead. At the last
            // level a dict goes to shared() whole.
            if (const auto* inner = value.get_if<Dict>(); inner && levels_to_share > 1)
                this->dict(*inner, levels_to_share - 1);
            else
                shared(value);
            out_ += encode_fragment(key)->bytes;
        }
    }

    std::string out_;
    std::size_t slots_ = 0;

private:
    void shared(const MarshalValue& value)
    {
        const auto earlier = std::ranges::find(stored_, value, &Stored::value);
        if (earlier != stored_.end()) {
            out_ += '\x1B';
            // The first stored value has slot 0, so a reference to it writes 1 in map mode and 0
            // in sequential mode.
            put_size(out_, map_mode_ ? earlier->slot + 1 : earlier->slot);
            return;
        }
        std::string bytes = encode_fragment(value)->bytes;
        // Only a value with one of these tags is remembered; others are written in full at every
        // repeat. The test precedes setting bit 0x40, which marks the value as stored: tag 0x16
        // becomes 0x56.
        if (storable(bytes[0])) {
            bytes[0] = static_cast<char>(bytes[0] | 0x40);
            stored_.push_back({value, slots_++});
        }
        out_ += bytes;
    }

    struct Stored {
        MarshalValue value;
        std::size_t slot;
    };
    bool map_mode_;
    std::vector<Stored> stored_;
};

} // namespace

MarshalValue copy_tree(std::mt19937_64& rng, corvel_core::SettingsKind kind)
{
    return CopyTreeMaker(rng, kind).tree();
}

std::string stream_with_shared_values(const MarshalValue& root, StreamHeader header, bool checksum)
{
    const auto* dict = root.get_if<Dict>();
    if (!dict)
        throw std::invalid_argument("stream_with_shared_values takes a dict");
    const bool map_mode = header == StreamHeader::Map;
    SharingWriter writer(map_mode);
    // Two levels: the root's own values, and the values inside those that are dicts.
    writer.dict(*dict, 2);

    std::string stream = map_mode ? std::string("~") : std::string("}\x01", 2);
    if (map_mode)
        put_le32(stream, static_cast<std::uint32_t>(writer.slots_));
    // The map lists 1 up to the slot count in order, matching the one-based references. It stays
    // empty in sequential mode, so appending it below then changes nothing.
    std::string map;
    if (map_mode)
        for (std::size_t slot = 1; slot <= writer.slots_; ++slot)
            put_le32(map, static_cast<std::uint32_t>(slot));
    if (checksum) {
        // With a map the sum runs to the very end of the input, the map included; else over the root value.
        stream += '\x1C';
        put_le32(stream, adler32(writer.out_ + map));
    }
    return stream + writer.out_ + map;
}

} // namespace corvel_core::testing
