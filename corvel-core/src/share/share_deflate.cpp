/*
 * Compresses and expands whole strings in memory through zlib streams. Both directions run the
 * same loop: point the stream at the unread input and the free output, call zlib once, then
 * advance two offsets by what the call used. Compression enlarges its buffer until the stream
 * ends, while expansion stops at a cap set by the caller.
 */
#include "share/share_deflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace corvel_core::share_detail {
namespace {

// Raw DEFLATE: negative window bits tell zlib to write and read no header or trailer.
constexpr int raw_window_bits = -15;
constexpr int default_memory_level = 8;
// zlib counts in uInt; feeding at most this much per call keeps every count in range on any platform.
constexpr std::size_t max_step = UINT_MAX / 2;
constexpr std::size_t output_step = std::size_t{64} * 1024;

uInt step_size(std::size_t remaining)
{
    return static_cast<uInt>(std::min(remaining, max_step));
}

std::string zlib_message(const z_stream& stream, int code)
{
    return stream.msg != nullptr ? std::string(stream.msg) : std::string(zError(code));
}

} // namespace

Result<std::string> deflate_raw(std::string_view bytes)
{
    z_stream stream{};
    int code = deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, raw_window_bits, default_memory_level,
                            Z_DEFAULT_STRATEGY);
    if (code != Z_OK)
        return std::unexpected(zlib_message(stream, code));
    std::string out;
    // For input that fits one step, the bound covers the whole result and growth is not expected;
    // longer input is bounded for its first step only and relies on the doubling below. The floor
    // of 64 keeps that doubling from starting at zero.
    out.resize(std::max<std::size_t>(deflateBound(&stream, static_cast<uLong>(std::min(bytes.size(), max_step))), 64));
    std::size_t in_used = 0;
    std::size_t out_used = 0;
    do {
        if (out_used == out.size())
            out.resize(out.size() * 2);
        // Pointers are set afresh on each pass because the resize above may have moved the buffer.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + in_used));
        stream.avail_in = step_size(bytes.size() - in_used);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + out_used);
        stream.avail_out = step_size(out.size() - out_used);
        const uInt in_before = stream.avail_in;
        const uInt out_before = stream.avail_out;
        // Z_FINISH may be given only when the rest of the input fits this call. The rest never
        // grows, so later passes keep asking for Z_FINISH, as zlib requires once it has been used.
        const bool last_input = bytes.size() - in_used <= max_step;
        code = deflate(&stream, last_input ? Z_FINISH : Z_NO_FLUSH);
        in_used += in_before - stream.avail_in;
        out_used += out_before - stream.avail_out;
        if (code == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            return std::unexpected(zlib_message(stream, code));
        }
    } while (code != Z_STREAM_END);
    deflateEnd(&stream);
    out.resize(out_used);
    return out;
}

std::expected<std::string, InflateFailure> inflate_raw(std::string_view compressed, std::size_t limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, raw_window_bits) != Z_OK)
        return std::unexpected(InflateFailure::Damaged);
    // The extra byte tells a full result from an oversized one: with a limit of 100, output of 100
    // bytes passes and a 101st byte proves it too large.
    const std::size_t capacity = limit + 1;
    std::string out;
    std::size_t in_used = 0;
    std::size_t out_used = 0;
    int code = Z_OK;
    while (true) {
        // The buffer starts empty, so the first pass allocates. With a limit of 100000 it grows to
        // 65536, then to 100001, and filling that without reaching the end is TooLarge.
        if (out_used == out.size()) {
            if (out.size() == capacity) {
                inflateEnd(&stream);
                return std::unexpected(InflateFailure::TooLarge);
            }
            // Grow as the output arrives, never past the cap.
            out.resize(std::min(capacity, out.size() + std::max(output_step, out.size())));
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + in_used));
        stream.avail_in = step_size(compressed.size() - in_used);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + out_used);
        stream.avail_out = step_size(out.size() - out_used);
        const uInt in_before = stream.avail_in;
        const uInt out_before = stream.avail_out;
        code = inflate(&stream, Z_NO_FLUSH);
        in_used += in_before - stream.avail_in;
        out_used += out_before - stream.avail_out;
        if (code == Z_STREAM_END)
            break;
        // Z_BUF_ERROR with a full buffer only asks for more room; with room left it means no
        // progress is possible. Likewise, input used up with room to spare and no end marker is a
        // stream cut short.
        const bool stalled = code == Z_BUF_ERROR && stream.avail_out != 0;
        if ((code != Z_OK && code != Z_BUF_ERROR) || stalled ||
            (in_used == compressed.size() && stream.avail_out != 0)) {
            inflateEnd(&stream);
            return std::unexpected(InflateFailure::Damaged);
        }
    }
    inflateEnd(&stream);
    // A stream can end exactly on the extra byte, which leaves the loop normally and has to be
    // caught here.
    if (out_used > limit)
        return std::unexpected(InflateFailure::TooLarge);
    if (in_used != compressed.size())
        return std::unexpected(InflateFailure::Damaged);
    out.resize(out_used);
    return out;
}

} // namespace corvel_core::share_detail
