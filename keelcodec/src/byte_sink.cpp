#include "byte_sink.hpp"

#include <algorithm>

namespace keelcodec {

void ByteSink::grow(std::size_t n)
{
    const std::size_t used = written();
    // A reserved capacity is taken whole first; after that the room doubles.
    const std::size_t size = std::max({out_.capacity(), out_.size() * 2, used + n, std::size_t{4096}});
    // The new room is written before anything reads it, so it need not be cleared.
    out_.resize_and_overwrite(size, [](char*, std::size_t all) { return all; });
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

} // namespace keelcodec
