#include "keelcodec/writer.hpp"

#include "adler32.hpp"
#include "long_bytes.hpp"
#include "size_field.hpp"
#include "tag.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <span>

namespace keelcodec {
namespace {

using Written = std::expected<void, MarshalError>;

class Writer {
public:
    // `depth` is the nesting of the root's container: 1 inside a CRC_CHECK block, which the reader counts.
    Writer(std::string& out, std::uint32_t depth) : out_(out), depth_(depth) {}

    Written write_value(const MarshalValue& value);
    // The deepest level written so far.
    std::uint32_t deepest() const { return deepest_; }

private:
    void put(Tag tag) { out_.push_back(static_cast<char>(tag_byte(tag))); }
    template <class T> void write_le(T value);
    Written write_sized(std::string_view bytes);
    void write_int(std::int64_t value);
    Written write_bytes(std::string_view bytes);
    Written write_items(std::span<const MarshalValue> items);
    // Writes `items` by the tuple rule (TUPLE0, TUPLE1, TUPLE2 or TUPLE and a count), one level deeper.
    Written write_tuple(std::span<const MarshalValue* const> items);
    Written write_reduce(const Reduce& reduce);
    // The nesting bound of the reader: output deeper than it reads back as an error, so it is never written.
    Written enter();

    std::string& out_;
    std::uint32_t depth_;
    std::uint32_t deepest_ = 0;
};

template <class T> void Writer::write_le(T value)
{
    static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
    std::array<char, sizeof(T)> bytes;
    std::memcpy(bytes.data(), &value, sizeof(T));
    out_.append(bytes.data(), bytes.size());
}

Written Writer::write_sized(std::string_view bytes)
{
    if (auto size = write_size(out_, bytes.size()); !size) {
        return size;
    }
    out_.append(bytes);
    return {};
}

void Writer::write_int(std::int64_t value)
{
    const auto fits = [value]<class T>(T) {
        return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
    };
    if (value == -1) {
        put(Tag::IntMinus1);
    }
    else if (value == 0) {
        put(Tag::Int0);
    }
    else if (value == 1) {
        put(Tag::Int1);
    }
    else if (fits(std::int8_t{})) {
        put(Tag::Int8);
        write_le(static_cast<std::int8_t>(value));
    }
    else if (fits(std::int16_t{})) {
        put(Tag::Int16);
        write_le(static_cast<std::int16_t>(value));
    }
    else if (fits(std::int32_t{})) {
        put(Tag::Int32);
        write_le(static_cast<std::int32_t>(value));
    }
    else {
        put(Tag::Int64);
        write_le(value);
    }
}

Written Writer::write_bytes(std::string_view bytes)
{
    if (bytes.empty()) {
        put(Tag::StrEmpty);
        return {};
    }
    if (bytes.size() == 1) {
        put(Tag::StrChar);
        out_.push_back(bytes[0]);
        return {};
    }
    put(Tag::Buffer);
    return write_sized(bytes);
}

Written Writer::write_items(std::span<const MarshalValue> items)
{
    for (const MarshalValue& item : items) {
        if (auto written = write_value(item); !written) {
            return written;
        }
    }
    return {};
}

Written Writer::write_tuple(std::span<const MarshalValue* const> items)
{
    if (auto entered = enter(); !entered) {
        return entered;
    }
    switch (items.size()) {
    case 0:
        put(Tag::Tuple0);
        break;
    case 1:
        put(Tag::Tuple1);
        break;
    case 2:
        put(Tag::Tuple2);
        break;
    default:
        put(Tag::Tuple);
        if (auto size = write_size(out_, items.size()); !size) {
            return size;
        }
    }
    for (const MarshalValue* item : items) {
        if (auto written = write_value(*item); !written) {
            return written;
        }
    }
    --depth_;
    return {};
}

Written Writer::write_reduce(const Reduce& reduce)
{
    put(reduce.newobj ? Tag::NewObj : Tag::Reduce);
    // The NEWOBJ form has no callable in the stream.
    std::array<const MarshalValue*, 3> parts{};
    std::size_t count = 0;
    if (!reduce.newobj) {
        parts[count++] = &*reduce.callable;
    }
    parts[count++] = &*reduce.args;
    if (reduce.state) {
        parts[count++] = &**reduce.state;
    }
    if (auto tuple = write_tuple(std::span(parts.data(), count)); !tuple) {
        return tuple;
    }
    if (auto items = write_items(reduce.list_items); !items) {
        return items;
    }
    put(Tag::Mark);
    for (const auto& [first, second] : reduce.dict_items) {
        if (auto written = write_value(first); !written) {
            return written;
        }
        if (auto written = write_value(second); !written) {
            return written;
        }
    }
    put(Tag::Mark);
    return {};
}

Written Writer::enter()
{
    if (++depth_ > max_depth) {
        return std::unexpected(MarshalError::recursion_limit());
    }
    deepest_ = std::max(deepest_, depth_);
    return {};
}

Written Writer::write_value(const MarshalValue& value)
{
    if (auto entered = enter(); !entered) {
        return entered;
    }
    Written written = std::visit(
        [this]<class T>(const T& payload) -> Written {
            if constexpr (std::same_as<T, None>) {
                put(Tag::None);
            }
            else if constexpr (std::same_as<T, bool>) {
                put(payload ? Tag::True : Tag::False);
            }
            else if constexpr (std::same_as<T, std::int64_t>) {
                write_int(payload);
            }
            else if constexpr (std::same_as<T, BigInt>) {
                put(Tag::Long);
                return write_sized(long_to_bytes(payload));
            }
            else if constexpr (std::same_as<T, double>) {
                // -0.0 compares equal to 0 and so becomes FLOAT_0 too.
                if (payload == 0.0) {
                    put(Tag::Float0);
                }
                else {
                    put(Tag::Float);
                    write_le(payload);
                }
            }
            else if constexpr (std::same_as<T, Bytes>) {
                return write_bytes(payload.bytes);
            }
            else if constexpr (std::same_as<T, Str>) {
                if (payload.text.empty()) {
                    put(Tag::Unicode0);
                    return {};
                }
                put(Tag::Utf8);
                return write_sized(payload.text);
            }
            else if constexpr (std::same_as<T, Tuple>) {
                const std::size_t n = payload.items.size();
                if (n <= 2) {
                    put(n == 0 ? Tag::Tuple0 : n == 1 ? Tag::Tuple1 : Tag::Tuple2);
                }
                else {
                    put(Tag::Tuple);
                    if (auto size = write_size(out_, n); !size) {
                        return size;
                    }
                }
                return write_items(payload.items);
            }
            else if constexpr (std::same_as<T, List>) {
                const std::size_t n = payload.items.size();
                if (n <= 1) {
                    put(n == 0 ? Tag::List0 : Tag::List1);
                }
                else {
                    put(Tag::List);
                    if (auto size = write_size(out_, n); !size) {
                        return size;
                    }
                }
                return write_items(payload.items);
            }
            else if constexpr (std::same_as<T, Dict>) {
                put(Tag::Dict);
                if (auto size = write_size(out_, payload.pairs.size()); !size) {
                    return size;
                }
                for (const auto& [key, item] : payload.pairs) {
                    if (auto done = write_value(item); !done) {
                        return done;
                    }
                    if (auto done = write_value(key); !done) {
                        return done;
                    }
                }
            }
            else if constexpr (std::same_as<T, Global>) {
                put(Tag::Global);
                return write_sized(payload.name);
            }
            else if constexpr (std::same_as<T, Instance>) {
                put(Tag::Instance);
                // The class name is written as a byte string, one level down like any child.
                if (auto entered = enter(); !entered) {
                    return entered;
                }
                if (auto done = write_bytes(payload.class_name); !done) {
                    return done;
                }
                --depth_;
                return write_value(*payload.state);
            }
            else if constexpr (std::same_as<T, Box<Reduce>>) {
                return write_reduce(*payload);
            }
            else {
                static_assert(std::same_as<T, Callback>);
                put(Tag::Callback);
                return write_value(*payload.value);
            }
            return {};
        },
        value.payload);
    --depth_;
    return written;
}

} // namespace

std::expected<std::string, MarshalError> encode(const MarshalValue& root, const EncodeOptions& options)
{
    StreamBuilder stream(options);
    std::string& out = stream.out_;
    if (auto written = Writer(out, stream.root_depth() - 1).write_value(root); !written) {
        return std::unexpected(written.error());
    }
    return std::move(stream).finish();
}

std::expected<EncodedFragment, MarshalError> encode_fragment(const MarshalValue& value)
{
    EncodedFragment fragment;
    Writer writer(fragment.bytes, 0);
    if (auto written = writer.write_value(value); !written) {
        return std::unexpected(written.error());
    }
    fragment.levels = writer.deepest();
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
