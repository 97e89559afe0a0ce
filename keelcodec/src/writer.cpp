#include "keelcodec/writer.hpp"

#include "adler32.hpp"
#include "byte_sink.hpp"
#include "long_bytes.hpp"
#include "size_field.hpp"
#include "tag.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

namespace keelcodec {
namespace {

static_assert(std::endian::native == std::endian::little, "the stream is little-endian");

// Room that any node's head fits in: a tag, a count field, and at most eight bytes of payload.
constexpr std::size_t head_room = 1 + max_size_field + 8;

class Writer {
public:
    // `depth` is the nesting of the root's container: 1 inside a CRC_CHECK block, which the reader counts.
    Writer(std::string& out, std::uint32_t depth) : sink_(out), depth_(depth) {}

    // Writes `root` one level below that container.
    std::expected<void, MarshalError> write_root(const MarshalValue& root)
    {
        if (descend() && write_node(root)) {
            return {};
        }
        return std::unexpected(std::move(error_));
    }
    // The deepest level written so far.
    std::uint32_t deepest() const { return deepest_; }

private:
    // Each writer below writes at the current depth; one that returns false has recorded the error.
    bool write_node(const MarshalValue& value);
    // The containers and rare kinds, kept out of write_node so that writing a leaf costs no more than its bytes.
    bool write_compound(const MarshalValue& value);
    void put(Tag tag) { sink_.commit(put_tag(sink_.room(1), tag)); }
    static char* put_tag(char* at, Tag tag)
    {
        *at = static_cast<char>(tag_byte(tag));
        return at + 1;
    }
    template <class T> static char* put_le(char* at, T value)
    {
        std::memcpy(at, &value, sizeof value);
        return at + sizeof value;
    }
    void write_int(std::int64_t value);
    bool write_long(const BigInt& value);
    void write_float(double value);
    // `tag` and the count field of `count`.
    bool write_head(Tag tag, std::size_t count);
    // `tag`, the count field of the size of `bytes`, and the bytes.
    bool write_sized(Tag tag, std::string_view bytes);
    bool write_bytes(std::string_view bytes);
    // The TUPLE0, TUPLE1, TUPLE2 or TUPLE and count head of a tuple of `count` items.
    bool write_tuple_head(std::size_t count);
    // `items`, one level down.
    bool write_items(std::span<const MarshalValue> items);
    bool write_reduce(const Reduce& reduce);
    // One level down, for children about to be written: the reader's nesting bound, as output deeper than it reads
    // back as an error and so is never written.
    bool descend();
    void ascend() { --depth_; }
    bool fail(MarshalError error)
    {
        error_ = std::move(error);
        return false;
    }

    ByteSink sink_;
    std::uint32_t depth_;
    std::uint32_t deepest_ = 0;
    // What the writer that returned false recorded.
    MarshalError error_;
};

bool Writer::descend()
{
    if (++depth_ > max_depth) {
        return fail(MarshalError::recursion_limit());
    }
    deepest_ = std::max(deepest_, depth_);
    return true;
}

void Writer::write_int(std::int64_t value)
{
    const auto fits = [value]<class T>(T) {
        return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
    };
    char* at = sink_.room(head_room);
    if (value >= -1 && value <= 1) {
        // INT_MINUS1, INT_0 and INT_1 are consecutive tags.
        *at++ = static_cast<char>(tag_byte(Tag::Int0) + value);
    }
    else if (fits(std::int8_t{})) {
        at = put_le(put_tag(at, Tag::Int8), static_cast<std::int8_t>(value));
    }
    else if (fits(std::int16_t{})) {
        at = put_le(put_tag(at, Tag::Int16), static_cast<std::int16_t>(value));
    }
    else if (fits(std::int32_t{})) {
        at = put_le(put_tag(at, Tag::Int32), static_cast<std::int32_t>(value));
    }
    else {
        at = put_le(put_tag(at, Tag::Int64), value);
    }
    sink_.commit(at);
}

bool Writer::write_long(const BigInt& value)
{
    const auto small = small_long(value);
    if (!small) {
        return write_sized(Tag::Long, long_to_bytes(value));
    }
    char* at = put_tag(sink_.room(head_room), Tag::Long);
    const std::size_t size = small_long_size(*small);
    *at++ = static_cast<char>(size);
    // All eight bytes go in; the first `size` of them are the shortest form.
    put_le(at, *small);
    sink_.commit(at + size);
    return true;
}

void Writer::write_float(double value)
{
    char* at = sink_.room(head_room);
    // -0.0 compares equal to 0 and so becomes FLOAT_0 too.
    sink_.commit(value == 0.0 ? put_tag(at, Tag::Float0) : put_le(put_tag(at, Tag::Float), value));
}

bool Writer::write_head(Tag tag, std::size_t count)
{
    char* at = put_size(put_tag(sink_.room(head_room), tag), count);
    if (at == nullptr) {
        return fail(size_too_large());
    }
    sink_.commit(at);
    return true;
}

bool Writer::write_sized(Tag tag, std::string_view bytes)
{
    // Checked before the room is made: a size too large to encode asks for no memory.
    if (bytes.size() > max_encodable_size) {
        return fail(size_too_large());
    }
    char* at = put_size(put_tag(sink_.room(1 + max_size_field + bytes.size()), tag), bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    sink_.commit(at + bytes.size());
    return true;
}

bool Writer::write_bytes(std::string_view bytes)
{
    if (bytes.size() > 1) {
        return write_sized(Tag::Buffer, bytes);
    }
    char* at = sink_.room(2);
    if (bytes.empty()) {
        sink_.commit(put_tag(at, Tag::StrEmpty));
    }
    else {
        at = put_tag(at, Tag::StrChar);
        *at = bytes[0];
        sink_.commit(at + 1);
    }
    return true;
}

bool Writer::write_tuple_head(std::size_t count)
{
    switch (count) {
    case 0:
        put(Tag::Tuple0);
        return true;
    case 1:
        put(Tag::Tuple1);
        return true;
    case 2:
        put(Tag::Tuple2);
        return true;
    default:
        return write_head(Tag::Tuple, count);
    }
}

bool Writer::write_items(std::span<const MarshalValue> items)
{
    if (items.empty()) {
        return true;
    }
    if (!descend()) {
        return false;
    }
    for (const MarshalValue& item : items) {
        if (!write_node(item)) {
            return false;
        }
    }
    ascend();
    return true;
}

bool Writer::write_reduce(const Reduce& reduce)
{
    put(reduce.newobj ? Tag::NewObj : Tag::Reduce);
    // The argument tuple, one level down: the NEWOBJ form has no callable in the stream.
    std::array<const MarshalValue*, 3> parts{};
    std::size_t count = 0;
    if (!reduce.newobj) {
        parts[count++] = &*reduce.callable;
    }
    parts[count++] = &*reduce.args;
    if (reduce.state) {
        parts[count++] = &**reduce.state;
    }
    if (!descend() || !write_tuple_head(count) || !descend()) {
        return false;
    }
    for (const MarshalValue* part : std::span(parts.data(), count)) {
        if (!write_node(*part)) {
            return false;
        }
    }
    ascend();
    ascend();
    if (!write_items(reduce.list_items)) {
        return false;
    }
    put(Tag::Mark);
    // Unlike a dict's, these pairs are written key first.
    if (!reduce.dict_items.empty()) {
        if (!descend()) {
            return false;
        }
        for (const auto& [first, second] : reduce.dict_items) {
            if (!write_node(first) || !write_node(second)) {
                return false;
            }
        }
        ascend();
    }
    put(Tag::Mark);
    return true;
}

bool Writer::write_node(const MarshalValue& value)
{
    const auto& payload = value.payload;
    switch (value.kind()) {
    case MarshalValue::Kind::None:
        put(Tag::None);
        return true;
    case MarshalValue::Kind::Bool:
        put(*std::get_if<bool>(&payload) ? Tag::True : Tag::False);
        return true;
    case MarshalValue::Kind::Int:
        write_int(*std::get_if<std::int64_t>(&payload));
        return true;
    case MarshalValue::Kind::Long:
        return write_long(std::get_if<BigIntSlot>(&payload)->get());
    case MarshalValue::Kind::Float:
        write_float(*std::get_if<double>(&payload));
        return true;
    case MarshalValue::Kind::Bytes:
        return write_bytes(std::get_if<Bytes>(&payload)->bytes);
    case MarshalValue::Kind::Str: {
        const std::string& text = std::get_if<Str>(&payload)->text;
        if (text.empty()) {
            put(Tag::Unicode0);
            return true;
        }
        return write_sized(Tag::Utf8, text);
    }
    default:
        return write_compound(value);
    }
}

bool Writer::write_compound(const MarshalValue& value)
{
    const auto& payload = value.payload;
    switch (value.kind()) {
    case MarshalValue::Kind::Tuple: {
        const auto& items = std::get_if<Tuple>(&payload)->items;
        return write_tuple_head(items.size()) && write_items(items);
    }
    case MarshalValue::Kind::List: {
        const auto& items = std::get_if<List>(&payload)->items;
        const std::size_t n = items.size();
        if (n <= 1) {
            put(n == 0 ? Tag::List0 : Tag::List1);
        }
        else if (!write_head(Tag::List, n)) {
            return false;
        }
        return write_items(items);
    }
    case MarshalValue::Kind::Dict: {
        const auto& pairs = std::get_if<Dict>(&payload)->pairs;
        if (!write_head(Tag::Dict, pairs.size())) {
            return false;
        }
        if (pairs.empty()) {
            return true;
        }
        if (!descend()) {
            return false;
        }
        for (const auto& [key, item] : pairs) {
            if (!write_node(item) || !write_node(key)) {
                return false;
            }
        }
        ascend();
        return true;
    }
    case MarshalValue::Kind::Global:
        return write_sized(Tag::Global, std::get_if<Global>(&payload)->name);
    case MarshalValue::Kind::Instance: {
        const auto& instance = *value.get_if<Instance>();
        put(Tag::Instance);
        // The class name is written as a byte string, one level down like the state.
        if (!descend() || !write_bytes(instance.class_name) || !write_node(*instance.state)) {
            return false;
        }
        ascend();
        return true;
    }
    case MarshalValue::Kind::Reduce:
        return write_reduce(*value.get_if<Reduce>());
    case MarshalValue::Kind::Callback:
        put(Tag::Callback);
        if (!descend() || !write_node(*std::get_if<Callback>(&payload)->value)) {
            return false;
        }
        ascend();
        return true;
    default:
        return true; // the leaves, written by write_node
    }
}

} // namespace

std::expected<std::string, MarshalError> encode(const MarshalValue& root, const EncodeOptions& options)
{
    StreamBuilder stream(options);
    {
        Writer writer(stream.out_, stream.root_depth() - 1);
        if (auto written = writer.write_root(root); !written) {
            return std::unexpected(written.error());
        }
    } // the writer's sink leaves the stream cut back to what it wrote
    return std::move(stream).finish();
}

std::expected<EncodedFragment, MarshalError> encode_fragment(const MarshalValue& value)
{
    EncodedFragment fragment;
    {
        Writer writer(fragment.bytes, 0);
        if (auto written = writer.write_root(value); !written) {
            return std::unexpected(written.error());
        }
        fragment.levels = writer.deepest();
    } // as in encode: the bytes are whole once the writer is gone
    return fragment;
}

StreamBuilder::StreamBuilder(const EncodeOptions& options, std::size_t size_hint) : checksum_(options.checksum)
{
    out_.reserve(size_hint);
    if (options.version != 0) {
        out_.push_back(static_cast<char>(header_versioned));
        out_.push_back(static_cast<char>(options.version));
    }
    else {
        out_.push_back(static_cast<char>(header_map));
        out_.append(4, '\0');
    }
    if (checksum_) {
        out_.push_back(static_cast<char>(tag_byte(Tag::CrcCheck)));
        checksum_at_ = out_.size();
        out_.append(4, '\0');
    }
}

std::expected<void, MarshalError> StreamBuilder::begin_dict(std::size_t pairs)
{
    out_.push_back(static_cast<char>(tag_byte(Tag::Dict)));
    return write_size(out_, pairs);
}

std::string StreamBuilder::finish() &&
{
    if (checksum_) {
        const std::uint32_t sum = adler32(std::string_view(out_).substr(checksum_at_ + 4));
        std::memcpy(out_.data() + checksum_at_, &sum, sizeof sum);
    }
    return std::move(out_);
}

} // namespace keelcodec
