#include "keelcodec/reader.hpp"

#include "adler32.hpp"
#include "build_in_place.hpp"
#include "keelcodec/utf8.hpp"
#include "long_bytes.hpp"
#include "shared_objects.hpp"
#include "string_table.hpp"
#include "tag.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace keelcodec {
namespace {

// A declared count only bounds what may follow, so a container whose count the input cannot back up beside the
// counts of the containers still open around it reserves at most this many elements; nested containers that
// each claim the rest of the input would otherwise reserve input size times nesting depth.
constexpr std::size_t reserve_cap = 64;
// The most elements one container reserves at once when the input backs its count up.
constexpr std::size_t exact_reserve_cap = std::size_t{1} << 16;

// Stands for a string member's text: the member is initialized from the conversion's result directly, where
// a std::string argument would be made first and then moved, copying short texts twice.
struct TextOf {
    std::string_view text;
    operator std::string() const { return std::string(text); }
};

// The elements of a container that a counting pass reads without keeping them: the counts and room a vector of
// them would have, and one node that each element is read into in turn.
template <class T> class CountedItems {
public:
    using value_type = T;

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // As the vector's: room for exactly `wanted` once it grows.
    void reserve(std::size_t wanted) { capacity_ = std::max(capacity_, wanted); }
    T& emplace_back()
    {
        ++size_;
        current_ = T();
        return current_;
    }

private:
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    T current_;
};

// Each step returns whether it succeeded; the first fault is kept in the reader and ends the pass. Values are
// built in place, in the node their parent already holds, so no node is moved once read.
//
// A counting pass (validate) takes every step a decoding pass takes, with the same checks and the same charges to
// the budgets, but keeps no tree: leaves are not built, and a container's elements are read one after another into
// one node. What a later step looks at is still built whole: a stored value (its slot looks at it for the rest of the
// pass), a reduce record (its payload's parts are taken apart) and an instance's class name.
class Reader {
public:
    Reader(std::string_view data, std::size_t pos, std::size_t limit, SharedObjects shared, bool sequential,
           bool counting)
        : data_(data), at_(data.data() + pos), end_(data.data() + limit), shared_(std::move(shared)),
          budget_(data.size()), sequential_(sequential), counting_(counting)
    {
    }

    // Reads the root value and, in sequential mode, verifies the last CRC_CHECK over the root's bytes.
    std::expected<DecodedMarshal, MarshalError> read_root();

private:
    [[nodiscard]] bool read_value(MarshalValue& out, std::uint32_t depth);
    [[nodiscard]] bool read_tagged(MarshalValue& out, std::uint8_t tag, std::uint32_t depth);
    // While counting: builds the value `read` reads whole, and keeps it to the end of the pass (slots may look into
    // it). Built the same way in a decoding pass, where it stays in the tree.
    template <class Read> [[nodiscard, gnu::noinline]] bool read_whole(MarshalValue& out, Read read);
    // Builds what `read` reads, also while counting.
    template <class Read> [[nodiscard]] bool built(Read read);
    // Builds a leaf at `out`, unless counting.
    template <class T, class... Args> void put(MarshalValue& out, Args&&... args)
    {
        if (!counting_) {
            build_in_place<T>(out, std::forward<Args>(args)...);
        }
    }
    // One level deeper than `depth`; the bound keeps nesting from exhausting the stack.
    [[nodiscard]] bool read_nested(MarshalValue& out, std::uint32_t depth);

    // Faults are rare: kept out of line, so the hot paths carry no error text.
    [[nodiscard, gnu::cold, gnu::noinline]] bool fail(MarshalError error)
    {
        error_ = std::move(error);
        return false;
    }
    [[nodiscard, gnu::cold, gnu::noinline]] bool eof() { return fail(MarshalError::unexpected_eof()); }
    [[nodiscard, gnu::cold, gnu::noinline]] bool too_deep() { return fail(MarshalError::recursion_limit()); }
    [[nodiscard, gnu::cold, gnu::noinline]] bool invalid(const char* text) { return fail(MarshalError::invalid(text)); }
    [[nodiscard, gnu::cold, gnu::noinline]] bool over_budget() { return fail(DecodeBudget::exceeded()); }
    [[nodiscard, gnu::cold, gnu::noinline]] bool unsupported(const char* type)
    {
        return fail(MarshalError::unsupported(type));
    }
    [[nodiscard, gnu::cold, gnu::noinline]] bool unknown_tag(std::uint8_t type)
    {
        return fail(MarshalError::invalid("unknown type tag " + std::to_string(type) + " (" +
                                          std::string(type_name(type)) + ")"));
    }

    // Charges the heap of a node's text, box or element buffer to the tree's budget.
    [[nodiscard]] bool charge(std::uint64_t bytes) { return budget_.charge(bytes) || over_budget(); }
    [[nodiscard]] bool charge_text(std::size_t size) { return charge(DecodeBudget::text_cost(size)); }
    [[nodiscard]] bool charge_box(std::size_t size) { return charge(size + DecodeBudget::block_overhead); }
    // Makes room for `wanted` elements in `items`, charging the new buffer and crediting the old one.
    template <class Items> [[nodiscard]] bool grow(Items& items, std::size_t wanted);

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - at_); }
    std::size_t offset() const { return static_cast<std::size_t>(at_ - data_.data()); }
    [[nodiscard]] bool read_byte(std::uint8_t& out);
    [[nodiscard]] bool read_raw(std::size_t count, std::string_view& out);
    template <class T> [[nodiscard]] bool read_le(T& out);
    // The count field: one byte 0..254, or 0xFF and a 32-bit little-endian number taken as signed.
    [[nodiscard]] bool read_size(std::int32_t& out);
    // A size field that must not be negative (`negative_text` otherwise), then that many bytes.
    [[nodiscard]] bool read_sized(const char* negative_text, std::string_view& out);

    [[nodiscard]] bool take_slot_if(bool store, std::optional<std::size_t>& slot);
    // Keeps a copy of the finished `value` in `slot`, if there is one.
    [[nodiscard]] bool finish(std::optional<std::size_t> slot, const MarshalValue& value);
    // For the types that take their slot only once the payload is read.
    [[nodiscard]] bool stored_after_payload(bool store, const MarshalValue& value);

    // Reads `count` elements, each taking at least `element_bytes` of input, into `items` with `read_one`.
    // When the input left, less what the open containers still claim, backs the count up, room for all is
    // reserved (up to `exact_reserve_cap`) and their bytes stay claimed until each element begins; otherwise
    // at most `reserve_cap` are reserved.
    template <class Items, class ReadOne>
    [[nodiscard]] bool read_elements(Items& items, std::size_t count, std::size_t element_bytes, ReadOne read_one);
    // read_elements into `items`, or while counting into CountedItems of the same elements.
    template <class Items, class ReadOne>
    [[nodiscard]] bool read_elements_or_count(Items& items, std::size_t count, std::size_t element_bytes,
                                              ReadOne read_one);

    template <class Container>
    [[nodiscard]] bool read_items(MarshalValue& out, std::int64_t count, bool check_remaining, bool store,
                                  std::uint32_t depth);
    [[nodiscard]] bool read_dict(MarshalValue& out, bool store, std::uint32_t depth);
    // A dict's key, one key level deeper; refused past max_key_levels.
    [[nodiscard]] bool read_key(MarshalValue& out, std::uint32_t depth);
    [[nodiscard, gnu::noinline]] bool read_instance(MarshalValue& out, bool store, std::uint32_t depth);
    [[nodiscard, gnu::noinline]] bool read_reduce(MarshalValue& out, bool newobj, bool store, std::uint32_t depth);
    [[nodiscard, gnu::noinline]] bool read_crc_check(MarshalValue& out, std::uint32_t depth);
    [[nodiscard, gnu::noinline]] bool read_string_table(MarshalValue& out);
    [[nodiscard, gnu::noinline]] bool read_unicode(MarshalValue& out);
    [[nodiscard, gnu::noinline]] bool read_unicode_char(MarshalValue& out);
    [[nodiscard]] bool read_utf8(MarshalValue& out);
    [[nodiscard]] bool read_bytes(MarshalValue& out, bool store);
    [[nodiscard]] bool read_short_bytes(MarshalValue& out, bool single);
    [[nodiscard, gnu::noinline]] bool read_global(MarshalValue& out, bool store);
    [[nodiscard]] bool read_long(MarshalValue& out, bool store);
    template <class T> [[nodiscard]] bool read_int(MarshalValue& out);
    // Reads up to and including the next MARK, reading each item with `read_item`.
    template <class ReadItem> [[nodiscard]] bool read_until_mark(ReadItem read_item);

    std::string_view data_;
    const char* at_;
    const char* end_; // end of the value area; the shared-object map lies beyond it
    SharedObjects shared_;
    DecodeBudget budget_;
    // Values a reduce record's payload held beyond its state, and while counting the values built whole: not in the
    // tree, but kept until the pass ends, since slots may still look into them.
    std::vector<MarshalValue> dropped_;
    bool sequential_;
    bool counting_;
    bool crc_seen_ = false;
    std::uint32_t crc_expected_ = 0;
    std::size_t crc_start_ = 0;
    std::size_t claimed_ = 0;      // input bytes the elements not yet begun of exactly reserved containers need
    std::uint32_t key_levels_ = 0; // dict keys the value being read stands inside, itself included if it is one
    MarshalError error_;
};

inline bool Reader::read_byte(std::uint8_t& out)
{
    if (at_ == end_) {
        return eof();
    }
    out = static_cast<std::uint8_t>(*at_++);
    return true;
}

inline bool Reader::read_raw(std::size_t count, std::string_view& out)
{
    if (count > remaining()) {
        return eof();
    }
    out = std::string_view(at_, count);
    at_ += count;
    return true;
}

template <class T> inline bool Reader::read_le(T& out)
{
    static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
    if (remaining() < sizeof(T)) {
        return eof();
    }
    std::memcpy(&out, at_, sizeof(T));
    at_ += sizeof(T);
    return true;
}

inline bool Reader::read_size(std::int32_t& out)
{
    std::uint8_t first = 0;
    if (!read_byte(first)) {
        return false;
    }
    if (first != 0xFF) {
        out = first;
        return true;
    }
    return read_le(out);
}

inline bool Reader::read_sized(const char* negative_text, std::string_view& out)
{
    std::int32_t size = 0;
    if (!read_size(size)) {
        return false;
    }
    if (size < 0) {
        return invalid(negative_text);
    }
    return read_raw(static_cast<std::size_t>(size), out);
}

inline bool Reader::take_slot_if(bool store, std::optional<std::size_t>& slot)
{
    if (!store) {
        return true;
    }
    auto taken = shared_.take();
    if (!taken) {
        return fail(std::move(taken.error()));
    }
    slot = *taken;
    return true;
}

inline bool Reader::finish(std::optional<std::size_t> slot, const MarshalValue& value)
{
    if (!slot) {
        return true;
    }
    if (auto filled = shared_.fill(*slot, value, budget_); !filled) {
        return fail(std::move(filled.error()));
    }
    return true;
}

inline bool Reader::stored_after_payload(bool store, const MarshalValue& value)
{
    if (!store) {
        return true;
    }
    std::optional<std::size_t> slot;
    return take_slot_if(store, slot) && finish(slot, value);
}

inline bool Reader::read_nested(MarshalValue& out, std::uint32_t depth)
{
    if (depth + 1 > max_depth) {
        return too_deep();
    }
    return read_value(out, depth + 1);
}

template <class Items> inline bool Reader::grow(Items& items, std::size_t wanted)
{
    constexpr std::size_t element_size = sizeof(typename Items::value_type);
    const std::uint64_t before = items.capacity() == 0 ? 0 : items.capacity() * element_size;
    if (!charge(wanted * element_size + DecodeBudget::block_overhead)) {
        return false;
    }
    // The old buffer is freed once the elements have moved: only the new one stays in the tree.
    budget_.refund(before == 0 ? 0 : before + DecodeBudget::block_overhead);
    items.reserve(wanted);
    return true;
}

template <class Items, class ReadOne>
inline bool Reader::read_elements(Items& items, std::size_t count, std::size_t element_bytes, ReadOne read_one)
{
    const std::size_t unclaimed = remaining() > claimed_ ? remaining() - claimed_ : 0;
    const bool claimed = count <= exact_reserve_cap && count <= unclaimed / element_bytes;
    // Reserved, not made: memory is touched only as elements prove themselves, so a count that references
    // would fill stays as cheap as the budget allows.
    if (count > 0 && !grow(items, claimed ? count : std::min(count, reserve_cap))) {
        return false;
    }
    if (claimed) {
        claimed_ += count * element_bytes;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (claimed) {
            claimed_ -= element_bytes;
        }
        if (items.size() == items.capacity() && !grow(items, std::min(count, 2 * items.size()))) {
            return false;
        }
        if (!read_one(items.emplace_back())) {
            return false;
        }
    }
    return true;
}

template <class Items, class ReadOne>
inline bool Reader::read_elements_or_count(Items& items, std::size_t count, std::size_t element_bytes, ReadOne read_one)
{
    if (!counting_) {
        return read_elements(items, count, element_bytes, read_one);
    }
    CountedItems<typename Items::value_type> counted;
    return read_elements(counted, count, element_bytes, read_one);
}

template <class Container>
bool Reader::read_items(MarshalValue& out, std::int64_t count, bool check_remaining, bool store, std::uint32_t depth)
{
    // Every element takes at least one byte, so a larger count cannot be honest.
    if (check_remaining && static_cast<std::uint64_t>(count) > remaining()) {
        return eof();
    }
    std::optional<std::size_t> slot;
    if (!take_slot_if(store, slot)) {
        return false;
    }
    auto& items = build_in_place<Container>(out).items;
    const bool read = read_elements_or_count(items, static_cast<std::size_t>(count), 1,
                                             [&](MarshalValue& item) { return read_nested(item, depth); });
    return read && finish(slot, out);
}

bool Reader::read_dict(MarshalValue& out, bool store, std::uint32_t depth)
{
    std::int32_t count = 0;
    if (!read_size(count)) {
        return false;
    }
    if (count < 0) {
        return invalid("negative dict length");
    }
    if (2 * static_cast<std::uint64_t>(count) > remaining()) {
        return eof();
    }
    std::optional<std::size_t> slot;
    if (!take_slot_if(store, slot)) {
        return false;
    }
    auto& pairs = build_in_place<Dict>(out).pairs;
    // The stream holds each pair value first, then key.
    const bool read = read_elements_or_count(pairs, static_cast<std::size_t>(count), 2, [&](ValuePair& pair) {
        return read_nested(pair.second, depth) && read_key(pair.first, depth);
    });
    return read && finish(slot, out);
}

bool Reader::read_key(MarshalValue& out, std::uint32_t depth)
{
    if (key_levels_ == max_key_levels) {
        return invalid("dict keys nested too deep");
    }
    ++key_levels_;
    const bool read = read_nested(out, depth);
    --key_levels_;
    return read;
}

bool Reader::read_instance(MarshalValue& out, bool store, std::uint32_t depth)
{
    std::optional<std::size_t> slot;
    if (!take_slot_if(store, slot) || !charge_box(sizeof(Instance)) || !charge_box(sizeof(MarshalValue))) {
        return false;
    }
    MarshalValue class_value;
    if (!built([&] { return read_nested(class_value, depth); })) {
        return false;
    }
    Instance instance;
    if (const auto* bytes = class_value.get_if<Bytes>()) {
        instance.class_name = utf8_lossy(bytes->bytes);
    }
    else if (auto* text = class_value.get_if<Str>()) {
        instance.class_name = std::move(text->text);
    }
    else {
        return invalid("TY_INSTANCE guid isn't a string");
    }
    if (!charge_text(instance.class_name.size())) {
        return false;
    }
    if (!read_nested(*instance.state, depth)) {
        return false;
    }
    put<Box<Instance>>(out, std::move(instance));
    return finish(slot, out);
}

template <class ReadItem> bool Reader::read_until_mark(ReadItem read_item)
{
    while (true) {
        if (at_ == end_) {
            return eof();
        }
        if ((static_cast<std::uint8_t>(*at_) & type_mask) == tag_byte(Tag::Mark)) {
            ++at_;
            return true;
        }
        if (!read_item()) {
            return false;
        }
    }
}

bool Reader::read_reduce(MarshalValue& out, bool newobj, bool store, std::uint32_t depth)
{
    if (counting_) {
        return read_whole(out, [&] { return read_reduce(out, newobj, store, depth); });
    }
    std::optional<std::size_t> slot;
    if (!take_slot_if(store, slot) || !charge_box(sizeof(Reduce)) || !charge_box(2 * sizeof(MarshalValue))) {
        return false;
    }
    MarshalValue payload;
    if (!read_nested(payload, depth)) {
        return false;
    }
    auto* tuple = payload.get_if<Tuple>();
    if (tuple == nullptr) {
        return invalid("reduce payload isn't a tuple");
    }
    std::vector<MarshalValue>& parts = tuple->items;
    // The record takes the payload's elements: a slot that stands for the payload needs its own copy first.
    if (auto kept = shared_.keep_before_taken_apart(*tuple, budget_); !kept) {
        return fail(std::move(kept.error()));
    }
    Reduce reduce;
    reduce.newobj = newobj;
    // REDUCE carries (callable, args[, state]); NEWOBJ carries (args[, state]) and has no callable.
    const std::size_t args_at = newobj ? 0 : 1;
    if (parts.size() <= args_at) {
        return invalid(newobj ? "empty newobj tuple" : "reduce tuple too short");
    }
    if (!newobj) {
        reduce.callable = std::move(parts[0]);
    }
    reduce.args = std::move(parts[args_at]);
    if (parts.size() > args_at + 1) {
        if (!charge_box(sizeof(MarshalValue))) {
            return false;
        }
        reduce.state = Box<MarshalValue>(std::move(parts[args_at + 1]));
    }
    for (std::size_t i = args_at + 2; i < parts.size(); ++i) {
        dropped_.push_back(std::move(parts[i]));
    }
    const auto room_for_one = [this](auto& items) {
        return items.size() < items.capacity() || grow(items, std::max<std::size_t>(4, 2 * items.size()));
    };
    const bool read =
        read_until_mark(
            [&] { return room_for_one(reduce.list_items) && read_nested(reduce.list_items.emplace_back(), depth); }) &&
        read_until_mark([&] {
            if (!room_for_one(reduce.dict_items)) {
                return false;
            }
            ValuePair& pair = reduce.dict_items.emplace_back();
            return read_nested(pair.first, depth) && read_nested(pair.second, depth);
        });
    if (!read) {
        return false;
    }
    build_in_place<Box<Reduce>>(out, std::move(reduce));
    return finish(slot, out);
}

bool Reader::read_crc_check(MarshalValue& out, std::uint32_t depth)
{
    std::uint32_t expected = 0;
    if (!read_le(expected)) {
        return false;
    }
    crc_seen_ = true;
    crc_expected_ = expected;
    crc_start_ = offset();
    // With a shared-object map the sum covers everything to the end of the input, the map included, and can
    // be checked at once; in sequential mode it covers the root value and waits for its end.
    if (!sequential_ && adler32(data_.substr(crc_start_)) != crc_expected_) {
        return fail(MarshalError::checksum_mismatch());
    }
    return read_nested(out, depth);
}

bool Reader::read_string_table(MarshalValue& out)
{
    std::uint8_t index = 0;
    if (!read_byte(index)) {
        return false;
    }
    const auto entry = string_table_entry(index);
    if (!entry) {
        return fail(MarshalError::invalid("invalid string table index " + std::to_string(index)));
    }
    put<Bytes>(out, TextOf{*entry});
    return charge_text(entry->size());
}

bool Reader::read_unicode(MarshalValue& out)
{
    std::int32_t size = 0;
    if (!read_size(size)) {
        return false;
    }
    if (size < 0) {
        return invalid("negative unicode length");
    }
    std::string_view units;
    if (!read_raw(2 * static_cast<std::size_t>(size), units)) {
        return false;
    }
    auto text = utf16le_to_utf8(units);
    if (!text) {
        return invalid("bad utf-16 data");
    }
    const std::size_t length = text->size();
    put<Str>(out, std::move(*text));
    return charge_text(length);
}

bool Reader::read_unicode_char(MarshalValue& out)
{
    std::uint16_t unit = 0;
    if (!read_le(unit)) {
        return false;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        return invalid("bad utf-16 code unit");
    }
    if (!counting_) {
        append_utf8(build_in_place<Str>(out).text, unit);
    }
    return true;
}

bool Reader::read_utf8(MarshalValue& out)
{
    std::string_view bytes;
    if (!read_sized("negative utf8 length", bytes)) {
        return false;
    }
    if (!is_valid_utf8(bytes)) {
        return invalid("bad utf-8 data");
    }
    put<Str>(out, TextOf{bytes});
    return charge_text(bytes.size());
}

bool Reader::read_bytes(MarshalValue& out, bool store)
{
    std::string_view bytes;
    if (!read_sized("negative buffer length", bytes)) {
        return false;
    }
    put<Bytes>(out, TextOf{bytes});
    return charge_text(bytes.size()) && stored_after_payload(store, out);
}

bool Reader::read_short_bytes(MarshalValue& out, bool single)
{
    std::uint8_t length = 1;
    std::string_view bytes;
    if ((!single && !read_byte(length)) || !read_raw(length, bytes)) {
        return false;
    }
    put<Bytes>(out, TextOf{bytes});
    return charge_text(bytes.size());
}

bool Reader::read_global(MarshalValue& out, bool store)
{
    std::string_view bytes;
    if (!read_sized("negative buffer length", bytes)) {
        return false;
    }
    if (!is_valid_utf8(bytes)) {
        return invalid("bad utf-8 in global name");
    }
    put<Global>(out, TextOf{bytes});
    return charge_text(bytes.size()) && stored_after_payload(store, out);
}

bool Reader::read_long(MarshalValue& out, bool store)
{
    std::string_view bytes;
    if (!read_sized("negative buffer length", bytes)) {
        return false;
    }
    if (bytes.size() > max_long_bytes) {
        return fail(MarshalError::invalid("long integer wider than " + std::to_string(max_long_bytes) + " bytes"));
    }
    // Numbers of up to two limbs live inside the node.
    if (!counting_) {
        build_in_place<BigIntSlot>(out, long_from_bytes(bytes));
    }
    return (bytes.size() <= 16 || charge_box(bytes.size())) && stored_after_payload(store, out);
}

template <class T> bool Reader::read_int(MarshalValue& out)
{
    T number = 0;
    if (!read_le(number)) {
        return false;
    }
    put<std::int64_t>(out, number);
    return true;
}

template <class Read> bool Reader::built(Read read)
{
    const bool counting = counting_;
    counting_ = false;
    const bool done = read();
    counting_ = counting;
    return done;
}

template <class Read> bool Reader::read_whole(MarshalValue& out, Read read)
{
    if (!built(read)) {
        return false;
    }
    dropped_.push_back(std::move(out));
    return true;
}

bool Reader::read_value(MarshalValue& out, std::uint32_t depth)
{
    std::uint8_t tag = 0;
    if (!read_byte(tag)) {
        return false;
    }
    if (counting_ && (tag & store_flag) != 0) [[unlikely]] {
        return read_whole(out, [&] { return read_tagged(out, tag, depth); });
    }
    return read_tagged(out, tag, depth);
}

inline bool Reader::read_tagged(MarshalValue& out, std::uint8_t tag, std::uint32_t depth)
{
    const std::uint8_t type = tag & type_mask;
    const bool store = (tag & store_flag) != 0;
    switch (static_cast<Tag>(type)) {
    case Tag::None:
        return true;
    case Tag::Global:
        return read_global(out, store);
    case Tag::Int64:
        return read_int<std::int64_t>(out);
    case Tag::Int32:
        return read_int<std::int32_t>(out);
    case Tag::Int16:
        return read_int<std::int16_t>(out);
    case Tag::Int8:
        return read_int<std::int8_t>(out);
    case Tag::IntMinus1:
        put<std::int64_t>(out, -1);
        return true;
    case Tag::Int0:
        put<std::int64_t>(out, 0);
        return true;
    case Tag::Int1:
        put<std::int64_t>(out, 1);
        return true;
    case Tag::Float: {
        double number = 0;
        if (!read_le(number)) {
            return false;
        }
        put<double>(out, number);
        return true;
    }
    case Tag::Float0:
        put<double>(out, 0.0);
        return true;
    case Tag::Str:
    case Tag::Buffer:
        return read_bytes(out, store);
    case Tag::StrEmpty:
        put<Bytes>(out);
        return true;
    case Tag::StrChar:
    case Tag::StrShort:
        return read_short_bytes(out, type == tag_byte(Tag::StrChar));
    case Tag::StrTable:
        return read_string_table(out);
    case Tag::Unicode:
        return read_unicode(out);
    case Tag::Unicode0:
        put<Str>(out);
        return true;
    case Tag::Unicode1:
        return read_unicode_char(out);
    case Tag::Utf8:
        return read_utf8(out);
    case Tag::Long:
        return read_long(out, store);
    case Tag::True:
        put<bool>(out, true);
        return true;
    case Tag::False:
        put<bool>(out, false);
        return true;
    case Tag::Tuple:
    case Tag::List: {
        const bool is_tuple = type == tag_byte(Tag::Tuple);
        std::int32_t count = 0;
        if (!read_size(count)) {
            return false;
        }
        if (count < 0) {
            return invalid(is_tuple ? "negative tuple length" : "negative list length");
        }
        return is_tuple ? read_items<Tuple>(out, count, true, store, depth)
                        : read_items<List>(out, count, true, store, depth);
    }
    case Tag::Tuple0:
        put<Tuple>(out);
        return true;
    case Tag::List0:
        put<List>(out);
        return true;
    case Tag::Tuple1:
        return read_items<Tuple>(out, 1, false, store, depth);
    case Tag::Tuple2:
        return read_items<Tuple>(out, 2, false, store, depth);
    case Tag::List1:
        return read_items<List>(out, 1, false, store, depth);
    case Tag::Dict:
        return read_dict(out, store, depth);
    case Tag::Instance:
        return read_instance(out, store, depth);
    case Tag::Callback:
        return charge_box(sizeof(MarshalValue)) && read_nested(*build_in_place<Callback>(out).value, depth);
    case Tag::Reference: {
        std::int32_t id = 0;
        if (!read_size(id)) {
            return false;
        }
        if (auto copied = shared_.copy_reference(id, depth, key_levels_, out, budget_); !copied) {
            return fail(std::move(copied.error()));
        }
        return true;
    }
    case Tag::CrcCheck:
        return read_crc_check(out, depth);
    case Tag::Reduce:
        return read_reduce(out, false, store, depth);
    case Tag::NewObj:
        return read_reduce(out, true, store, depth);
    case Tag::Complex:
        return unsupported("TY_COMPLEX");
    case Tag::Pickle:
        return unsupported("TY_PICKLE");
    case Tag::Pickler:
        return unsupported("TY_PICKLER");
    case Tag::DbRow:
        return unsupported("TY_DBROW");
    case Tag::WStream:
        return unsupported("TY_WSTREAM");
    case Tag::Mark:
    default:
        break;
    }
    return unknown_tag(type);
}

std::expected<DecodedMarshal, MarshalError> Reader::read_root()
{
    DecodedMarshal decoded;
    if (!read_value(decoded.value, 1)) {
        return std::unexpected(std::move(error_));
    }
    decoded.end = offset();
    if (sequential_ && crc_seen_ && adler32(data_.substr(crc_start_, decoded.end - crc_start_)) != crc_expected_) {
        return std::unexpected(MarshalError::checksum_mismatch());
    }
    decoded.checksum = crc_seen_;
    return decoded;
}

std::int32_t int32_at(std::string_view data, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

std::unexpected<MarshalError> eof()
{
    return std::unexpected(MarshalError::unexpected_eof());
}

// Where the header of a stream that begins with a signature puts the rest: a sequential stream ('}' and a version
// byte other than 0) has its values from byte 2 on; a stream with a shared-object map ('~', or '}' and version 0)
// has the map's object count at `count_at` and its values after it. Absent when the input ends inside the header.
struct StreamLayout {
    bool sequential = false;
    std::size_t count_at = 0;
    std::size_t values_at = 0;
};

std::optional<StreamLayout> stream_layout(std::string_view input)
{
    std::size_t count_at = 1;
    if (input[0] == static_cast<char>(header_versioned)) {
        if (input.size() < 2) {
            return std::nullopt;
        }
        if (input[1] != 0) {
            return StreamLayout{true, 0, 2};
        }
        count_at = 2;
    }
    if (input.size() - count_at < 4) {
        return std::nullopt;
    }
    return StreamLayout{false, count_at, count_at + 4};
}

// Whether a root value of this type is a dict; absent for what only decoding can judge: a reference, a mark, the
// types decode refuses and those it does not know.
std::optional<bool> is_dict_type(std::uint8_t type)
{
    switch (static_cast<Tag>(type)) {
    case Tag::Dict:
        return true;
    case Tag::None:
    case Tag::Global:
    case Tag::Int64:
    case Tag::Int32:
    case Tag::Int16:
    case Tag::Int8:
    case Tag::IntMinus1:
    case Tag::Int0:
    case Tag::Int1:
    case Tag::Float:
    case Tag::Float0:
    case Tag::Str:
    case Tag::StrEmpty:
    case Tag::StrChar:
    case Tag::StrShort:
    case Tag::StrTable:
    case Tag::Unicode:
    case Tag::Buffer:
    case Tag::Tuple:
    case Tag::List:
    case Tag::Instance:
    case Tag::Callback:
    case Tag::True:
    case Tag::False:
    case Tag::Reduce:
    case Tag::NewObj:
    case Tag::Tuple0:
    case Tag::Tuple1:
    case Tag::List0:
    case Tag::List1:
    case Tag::Unicode0:
    case Tag::Unicode1:
    case Tag::Tuple2:
    case Tag::Utf8:
    case Tag::Long:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<MarshalError> opening_fault(std::string_view opening)
{
    if (opening.empty() || opening[0] == static_cast<char>(header_versioned) ||
        opening[0] == static_cast<char>(header_map)) {
        return std::nullopt;
    }
    return MarshalError::invalid("missing marshal signature");
}

std::optional<bool> opening_root_is_dict(std::string_view opening)
{
    if (opening.empty() || opening_fault(opening)) {
        return std::nullopt;
    }
    const auto layout = stream_layout(opening);
    if (!layout) {
        return std::nullopt;
    }
    // A check block stands before the value it covers: the root is the value after it.
    std::size_t at = layout->values_at;
    while (at < opening.size() && (opening[at] & type_mask) == tag_byte(Tag::CrcCheck)) {
        at += 5;
    }
    if (at >= opening.size()) {
        return std::nullopt;
    }
    return is_dict_type(static_cast<std::uint8_t>(opening[at]) & type_mask);
}

namespace {

// A decoding pass over the whole stream, or a counting one.
std::expected<DecodedMarshal, MarshalError> read_stream(std::string_view input, bool counting)
{
    if (input.empty()) {
        return eof();
    }
    if (auto fault = opening_fault(input)) {
        return std::unexpected(std::move(*fault));
    }
    const auto layout = stream_layout(input);
    if (!layout) {
        return eof();
    }
    if (layout->sequential) {
        return Reader(input, layout->values_at, input.size(), SharedObjects::sequential(input.size()), true, counting)
            .read_root();
    }
    const std::int32_t count = int32_at(input, layout->count_at);
    const std::size_t values_at = layout->values_at;
    if (count < 0) {
        return std::unexpected(MarshalError::invalid("negative mapcount"));
    }
    const std::size_t map_size = 4 * static_cast<std::size_t>(count);
    if (map_size > input.size() - values_at) {
        return std::unexpected(MarshalError::invalid("truncated shared-object map"));
    }
    const std::size_t limit = input.size() - map_size;
    std::vector<std::int32_t> entries(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = int32_at(input, limit + 4 * i);
        if (entries[i] < 1 || entries[i] > count) {
            return std::unexpected(MarshalError::invalid("bogus shared-object map entry"));
        }
    }
    return Reader(input, values_at, limit, SharedObjects::numbered_by_map(std::move(entries), input.size()), false,
                  counting)
        .read_root();
}

} // namespace

std::expected<DecodedMarshal, MarshalError> decode(std::string_view input)
{
    return read_stream(input, false);
}

std::expected<ValidatedMarshal, MarshalError> validate(std::string_view input)
{
    auto counted = read_stream(input, true);
    if (!counted) {
        return std::unexpected(std::move(counted.error()));
    }
    // A counted root that is a dict is built, empty.
    return ValidatedMarshal{counted->value.kind() == MarshalValue::Kind::Dict, counted->end, counted->checksum};
}

} // namespace keelcodec
