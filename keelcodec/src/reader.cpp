#include "keelcodec/reader.hpp"

#include "adler32.hpp"
#include "long_bytes.hpp"
#include "shared_objects.hpp"
#include "string_table.hpp"
#include "tag.hpp"
#include "utf.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

namespace keelcodec {
namespace {

using Value = std::expected<MarshalValue, MarshalError>;

// A declared count only bounds what may follow, so at most this many elements are reserved up front; nested
// containers that each claim the rest of the input would otherwise reserve input size times nesting depth.
constexpr std::size_t reserve_cap = 64;

std::unexpected<MarshalError> eof()
{
    return std::unexpected(MarshalError::unexpected_eof());
}
std::unexpected<MarshalError> invalid(std::string text)
{
    return std::unexpected(MarshalError::invalid(std::move(text)));
}

class Reader {
public:
    Reader(std::string_view data, std::size_t pos, std::size_t limit, SharedObjects shared, bool sequential)
        : data_(data), pos_(pos), limit_(limit), shared_(std::move(shared)), sequential_(sequential)
    {
    }

    // Reads the root value and, in sequential mode, verifies the last CRC_CHECK over the root's bytes.
    std::expected<DecodedMarshal, MarshalError> read_root();

private:
    Value read_value(std::uint32_t depth);
    // One level deeper than `depth`; the bound keeps nesting from exhausting the stack.
    Value read_nested(std::uint32_t depth);

    std::size_t remaining() const { return limit_ - pos_; }
    std::expected<std::uint8_t, MarshalError> read_byte();
    std::expected<std::string_view, MarshalError> read_raw(std::size_t count);
    template <class T> std::expected<T, MarshalError> read_le();
    // The count field: one byte 0..254, or 0xFF and a 32-bit little-endian number taken as signed.
    std::expected<std::int32_t, MarshalError> read_size();
    // A size field that must not be negative (`negative_text` otherwise), then that many bytes.
    std::expected<std::string_view, MarshalError> read_sized(const char* negative_text);

    std::expected<std::optional<std::size_t>, MarshalError> take_slot_if(bool store);
    Value finish(std::optional<std::size_t> slot, MarshalValue value);
    // For the types that take their slot only once the payload is read.
    Value stored_after_payload(bool store, MarshalValue value);

    template <class Container>
    Value read_items(std::int64_t count, bool check_remaining, bool store, std::uint32_t depth);
    Value read_dict(bool store, std::uint32_t depth);
    Value read_instance(bool store, std::uint32_t depth);
    Value read_reduce(bool newobj, bool store, std::uint32_t depth);
    Value read_crc_check(std::uint32_t depth);
    Value read_string_table();
    Value read_unicode();
    Value read_unicode_char();
    Value read_utf8();
    Value read_global(bool store);
    Value read_long(bool store);
    // Reads up to and including the next MARK, reading each item with `read_item`.
    template <class ReadItem> std::expected<void, MarshalError> read_until_mark(ReadItem read_item);

    std::string_view data_;
    std::size_t pos_;
    std::size_t limit_; // end of the value area; the shared-object map lies beyond it
    SharedObjects shared_;
    bool sequential_;
    bool crc_seen_ = false;
    std::uint32_t crc_expected_ = 0;
    std::size_t crc_start_ = 0;
};

std::expected<std::uint8_t, MarshalError> Reader::read_byte()
{
    if (pos_ >= limit_) {
        return eof();
    }
    return static_cast<std::uint8_t>(data_[pos_++]);
}

std::expected<std::string_view, MarshalError> Reader::read_raw(std::size_t count)
{
    if (count > remaining()) {
        return eof();
    }
    const std::string_view bytes = data_.substr(pos_, count);
    pos_ += count;
    return bytes;
}

template <class T> std::expected<T, MarshalError> Reader::read_le()
{
    static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
    auto bytes = read_raw(sizeof(T));
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    T value;
    std::memcpy(&value, bytes->data(), sizeof(T));
    return value;
}

std::expected<std::int32_t, MarshalError> Reader::read_size()
{
    auto first = read_byte();
    if (!first) {
        return std::unexpected(first.error());
    }
    if (*first != 0xFF) {
        return std::int32_t{*first};
    }
    return read_le<std::int32_t>();
}

std::expected<std::string_view, MarshalError> Reader::read_sized(const char* negative_text)
{
    auto size = read_size();
    if (!size) {
        return std::unexpected(size.error());
    }
    if (*size < 0) {
        return invalid(negative_text);
    }
    return read_raw(static_cast<std::size_t>(*size));
}

std::expected<std::optional<std::size_t>, MarshalError> Reader::take_slot_if(bool store)
{
    if (!store) {
        return std::optional<std::size_t>{};
    }
    auto slot = shared_.take();
    if (!slot) {
        return std::unexpected(slot.error());
    }
    return std::optional<std::size_t>{*slot};
}

Value Reader::finish(std::optional<std::size_t> slot, MarshalValue value)
{
    if (slot) {
        if (auto filled = shared_.fill(*slot, value); !filled) {
            return std::unexpected(filled.error());
        }
    }
    return value;
}

Value Reader::stored_after_payload(bool store, MarshalValue value)
{
    auto slot = take_slot_if(store);
    if (!slot) {
        return std::unexpected(slot.error());
    }
    return finish(*slot, std::move(value));
}

Value Reader::read_nested(std::uint32_t depth)
{
    if (depth + 1 > max_depth) {
        return std::unexpected(MarshalError::recursion_limit());
    }
    return read_value(depth + 1);
}

template <class Container>
Value Reader::read_items(std::int64_t count, bool check_remaining, bool store, std::uint32_t depth)
{
    // Every element takes at least one byte, so a larger count cannot be honest.
    if (check_remaining && static_cast<std::uint64_t>(count) > remaining()) {
        return eof();
    }
    auto slot = take_slot_if(store);
    if (!slot) {
        return std::unexpected(slot.error());
    }
    Container container;
    container.items.reserve(std::min(static_cast<std::size_t>(count), reserve_cap));
    for (std::int64_t i = 0; i < count; ++i) {
        auto item = read_nested(depth);
        if (!item) {
            return item;
        }
        container.items.push_back(std::move(*item));
    }
    return finish(*slot, MarshalValue{std::move(container)});
}

Value Reader::read_dict(bool store, std::uint32_t depth)
{
    auto count = read_size();
    if (!count) {
        return std::unexpected(count.error());
    }
    if (*count < 0) {
        return invalid("negative dict length");
    }
    if (2 * static_cast<std::uint64_t>(*count) > remaining()) {
        return eof();
    }
    auto slot = take_slot_if(store);
    if (!slot) {
        return std::unexpected(slot.error());
    }
    Dict dict;
    dict.pairs.reserve(std::min(static_cast<std::size_t>(*count), reserve_cap));
    for (std::int32_t i = 0; i < *count; ++i) {
        // The stream holds each pair value first, then key.
        auto value = read_nested(depth);
        if (!value) {
            return value;
        }
        auto key = read_nested(depth);
        if (!key) {
            return key;
        }
        dict.pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return finish(*slot, MarshalValue{std::move(dict)});
}

Value Reader::read_instance(bool store, std::uint32_t depth)
{
    auto slot = take_slot_if(store);
    if (!slot) {
        return std::unexpected(slot.error());
    }
    auto class_value = read_nested(depth);
    if (!class_value) {
        return class_value;
    }
    Instance instance;
    if (const auto* bytes = class_value->get_if<Bytes>()) {
        instance.class_name = utf8_lossy(bytes->bytes);
    }
    else if (auto* text = class_value->get_if<Str>()) {
        instance.class_name = std::move(text->text);
    }
    else {
        return invalid("TY_INSTANCE guid isn't a string");
    }
    auto state = read_nested(depth);
    if (!state) {
        return state;
    }
    instance.state = std::move(*state);
    return finish(*slot, MarshalValue{std::move(instance)});
}

template <class ReadItem> std::expected<void, MarshalError> Reader::read_until_mark(ReadItem read_item)
{
    while (true) {
        if (pos_ >= limit_) {
            return eof();
        }
        if ((static_cast<std::uint8_t>(data_[pos_]) & type_mask) == tag_byte(Tag::Mark)) {
            ++pos_;
            return {};
        }
        if (auto item = read_item(); !item) {
            return item;
        }
    }
}

Value Reader::read_reduce(bool newobj, bool store, std::uint32_t depth)
{
    auto slot = take_slot_if(store);
    if (!slot) {
        return std::unexpected(slot.error());
    }
    auto payload = read_nested(depth);
    if (!payload) {
        return payload;
    }
    auto* tuple = payload->get_if<Tuple>();
    if (tuple == nullptr) {
        return invalid("reduce payload isn't a tuple");
    }
    std::vector<MarshalValue>& parts = tuple->items;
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
        reduce.state = Box<MarshalValue>(std::move(parts[args_at + 1]));
    }
    auto list_items = read_until_mark([&]() -> std::expected<void, MarshalError> {
        auto item = read_nested(depth);
        if (!item) {
            return std::unexpected(item.error());
        }
        reduce.list_items.push_back(std::move(*item));
        return {};
    });
    if (!list_items) {
        return std::unexpected(list_items.error());
    }
    auto dict_items = read_until_mark([&]() -> std::expected<void, MarshalError> {
        auto first = read_nested(depth);
        if (!first) {
            return std::unexpected(first.error());
        }
        auto second = read_nested(depth);
        if (!second) {
            return std::unexpected(second.error());
        }
        reduce.dict_items.emplace_back(std::move(*first), std::move(*second));
        return {};
    });
    if (!dict_items) {
        return std::unexpected(dict_items.error());
    }
    return finish(*slot, MarshalValue{std::move(reduce)});
}

Value Reader::read_crc_check(std::uint32_t depth)
{
    auto expected = read_le<std::uint32_t>();
    if (!expected) {
        return std::unexpected(expected.error());
    }
    crc_seen_ = true;
    crc_expected_ = *expected;
    crc_start_ = pos_;
    // With a shared-object map the sum covers everything to the end of the input, the map included, and can
    // be checked at once; in sequential mode it covers the root value and waits for its end.
    if (!sequential_ && adler32(data_.substr(crc_start_)) != crc_expected_) {
        return std::unexpected(MarshalError::checksum_mismatch());
    }
    return read_nested(depth);
}

Value Reader::read_string_table()
{
    auto index = read_byte();
    if (!index) {
        return std::unexpected(index.error());
    }
    const auto entry = string_table_entry(*index);
    if (!entry) {
        return invalid("invalid string table index " + std::to_string(*index));
    }
    return MarshalValue{Bytes{std::string(*entry)}};
}

Value Reader::read_unicode()
{
    auto size = read_size();
    if (!size) {
        return std::unexpected(size.error());
    }
    if (*size < 0) {
        return invalid("negative unicode length");
    }
    auto units = read_raw(2 * static_cast<std::size_t>(*size));
    if (!units) {
        return std::unexpected(units.error());
    }
    auto text = utf16le_to_utf8(*units);
    if (!text) {
        return invalid("bad utf-16 data");
    }
    return MarshalValue{Str{std::move(*text)}};
}

Value Reader::read_unicode_char()
{
    auto unit = read_le<std::uint16_t>();
    if (!unit) {
        return std::unexpected(unit.error());
    }
    if (*unit >= 0xD800 && *unit <= 0xDFFF) {
        return invalid("bad utf-16 code unit");
    }
    Str text;
    append_utf8(text.text, *unit);
    return MarshalValue{std::move(text)};
}

Value Reader::read_utf8()
{
    auto bytes = read_sized("negative utf8 length");
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!is_valid_utf8(*bytes)) {
        return invalid("bad utf-8 data");
    }
    return MarshalValue{Str{std::string(*bytes)}};
}

Value Reader::read_global(bool store)
{
    auto bytes = read_sized("negative buffer length");
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!is_valid_utf8(*bytes)) {
        return invalid("bad utf-8 in global name");
    }
    return stored_after_payload(store, Global{std::string(*bytes)});
}

Value Reader::read_long(bool store)
{
    auto bytes = read_sized("negative buffer length");
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return stored_after_payload(store, long_from_bytes(*bytes));
}

template <class T> Value as_int(std::expected<T, MarshalError> number)
{
    if (!number) {
        return std::unexpected(number.error());
    }
    return MarshalValue{std::int64_t{*number}};
}

Value Reader::read_value(std::uint32_t depth)
{
    auto tag = read_byte();
    if (!tag) {
        return std::unexpected(tag.error());
    }
    const std::uint8_t type = *tag & type_mask;
    const bool store = (*tag & store_flag) != 0;
    switch (static_cast<Tag>(type)) {
    case Tag::None:
        return MarshalValue{};
    case Tag::Global:
        return read_global(store);
    case Tag::Int64:
        return as_int(read_le<std::int64_t>());
    case Tag::Int32:
        return as_int(read_le<std::int32_t>());
    case Tag::Int16:
        return as_int(read_le<std::int16_t>());
    case Tag::Int8:
        return as_int(read_le<std::int8_t>());
    case Tag::IntMinus1:
        return MarshalValue{std::int64_t{-1}};
    case Tag::Int0:
        return MarshalValue{std::int64_t{0}};
    case Tag::Int1:
        return MarshalValue{std::int64_t{1}};
    case Tag::Float: {
        auto number = read_le<double>();
        if (!number) {
            return std::unexpected(number.error());
        }
        return MarshalValue{*number};
    }
    case Tag::Float0:
        return MarshalValue{0.0};
    case Tag::Str:
    case Tag::Buffer: {
        auto bytes = read_sized("negative buffer length");
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        return stored_after_payload(store, Bytes{std::string(*bytes)});
    }
    case Tag::StrEmpty:
        return MarshalValue{Bytes{}};
    case Tag::StrChar:
    case Tag::StrShort: {
        auto length = type == tag_byte(Tag::StrChar) ? std::expected<std::uint8_t, MarshalError>(1) : read_byte();
        if (!length) {
            return std::unexpected(length.error());
        }
        auto bytes = read_raw(*length);
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        return MarshalValue{Bytes{std::string(*bytes)}};
    }
    case Tag::StrTable:
        return read_string_table();
    case Tag::Unicode:
        return read_unicode();
    case Tag::Unicode0:
        return MarshalValue{Str{}};
    case Tag::Unicode1:
        return read_unicode_char();
    case Tag::Utf8:
        return read_utf8();
    case Tag::Long:
        return read_long(store);
    case Tag::True:
        return MarshalValue{true};
    case Tag::False:
        return MarshalValue{false};
    case Tag::Tuple:
    case Tag::List: {
        const bool is_tuple = type == tag_byte(Tag::Tuple);
        auto count = read_size();
        if (!count) {
            return std::unexpected(count.error());
        }
        if (*count < 0) {
            return invalid(is_tuple ? "negative tuple length" : "negative list length");
        }
        return is_tuple ? read_items<Tuple>(*count, true, store, depth) : read_items<List>(*count, true, store, depth);
    }
    case Tag::Tuple0:
        return MarshalValue{Tuple{}};
    case Tag::List0:
        return MarshalValue{List{}};
    case Tag::Tuple1:
        return read_items<Tuple>(1, false, store, depth);
    case Tag::Tuple2:
        return read_items<Tuple>(2, false, store, depth);
    case Tag::List1:
        return read_items<List>(1, false, store, depth);
    case Tag::Dict:
        return read_dict(store, depth);
    case Tag::Instance:
        return read_instance(store, depth);
    case Tag::Callback: {
        auto inner = read_nested(depth);
        if (!inner) {
            return inner;
        }
        return MarshalValue{Callback{std::move(*inner)}};
    }
    case Tag::Reference: {
        auto id = read_size();
        if (!id) {
            return std::unexpected(id.error());
        }
        return shared_.reference(*id, depth);
    }
    case Tag::CrcCheck:
        return read_crc_check(depth);
    case Tag::Reduce:
        return read_reduce(false, store, depth);
    case Tag::NewObj:
        return read_reduce(true, store, depth);
    case Tag::Complex:
        return std::unexpected(MarshalError::unsupported("TY_COMPLEX"));
    case Tag::Pickle:
        return std::unexpected(MarshalError::unsupported("TY_PICKLE"));
    case Tag::Pickler:
        return std::unexpected(MarshalError::unsupported("TY_PICKLER"));
    case Tag::DbRow:
        return std::unexpected(MarshalError::unsupported("TY_DBROW"));
    case Tag::WStream:
        return std::unexpected(MarshalError::unsupported("TY_WSTREAM"));
    case Tag::Mark:
    default:
        break;
    }
    return invalid("unknown type tag " + std::to_string(type) + " (" + std::string(type_name(type)) + ")");
}

std::expected<DecodedMarshal, MarshalError> Reader::read_root()
{
    auto root = read_value(1);
    if (!root) {
        return std::unexpected(root.error());
    }
    if (sequential_ && crc_seen_ && adler32(data_.substr(crc_start_, pos_ - crc_start_)) != crc_expected_) {
        return std::unexpected(MarshalError::checksum_mismatch());
    }
    return DecodedMarshal{std::move(*root), pos_, crc_seen_};
}

std::int32_t int32_at(std::string_view data, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

} // namespace

std::expected<DecodedMarshal, MarshalError> decode(std::string_view input)
{
    if (input.empty()) {
        return eof();
    }
    std::size_t count_at = 1;
    if (input[0] == static_cast<char>(header_versioned)) {
        if (input.size() < 2) {
            return eof();
        }
        if (input[1] != 0) {
            return Reader(input, 2, input.size(), SharedObjects::sequential(input.size()), true).read_root();
        }
        count_at = 2;
    }
    else if (input[0] != static_cast<char>(header_map)) {
        return invalid("missing marshal signature");
    }
    if (input.size() - count_at < 4) {
        return eof();
    }
    const std::int32_t count = int32_at(input, count_at);
    const std::size_t values_at = count_at + 4;
    if (count < 0) {
        return invalid("negative mapcount");
    }
    const std::size_t map_size = 4 * static_cast<std::size_t>(count);
    if (map_size > input.size() - values_at) {
        return invalid("truncated shared-object map");
    }
    const std::size_t limit = input.size() - map_size;
    std::vector<std::int32_t> entries(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = int32_at(input, limit + 4 * i);
        if (entries[i] < 1 || entries[i] > count) {
            return invalid("bogus shared-object map entry");
        }
    }
    return Reader(input, values_at, limit, SharedObjects::numbered_by_map(std::move(entries), input.size()), false)
        .read_root();
}

} // namespace keelcodec
