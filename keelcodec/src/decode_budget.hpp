#pragma once

#include "keelcodec/error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>

namespace keelcodec {

// What the tree of one decoding pass may take in memory, proportional to the input: a byte of stream can ask for a
// whole node (an empty tuple is one byte and a 48-byte node), so without a bound a stream of a few megabytes holds
// gigabytes. Real settings files take about 10 bytes of tree per byte; the floor lets small streams be as dense as
// they like.
class DecodeBudget {
public:
    static constexpr std::uint64_t bytes_per_input_byte = 16;
    static constexpr std::uint64_t floor = std::uint64_t{16} << 20;
    // What one heap block costs beyond its bytes (the allocator's header and rounding, about).
    static constexpr std::uint64_t block_overhead = 16;

    explicit DecodeBudget(std::size_t input_size) : left_(floor + bytes_per_input_byte * input_size) {}

    // Takes `bytes` from what is left; false once the tree would outgrow the budget.
    [[nodiscard]] bool charge(std::uint64_t bytes)
    {
        if (bytes > left_) {
            left_ = 0;
            return false;
        }
        left_ -= bytes;
        return true;
    }

    // Gives back what a freed block was charged.
    void refund(std::uint64_t bytes) { left_ += bytes; }

    static MarshalError exceeded() { return MarshalError::invalid("decoded tree too large for its input"); }

    // The heap a text of `size` bytes takes: none while it fits the string's own buffer.
    static constexpr std::uint64_t text_cost(std::size_t size) { return size < 16 ? 0 : size + 1 + block_overhead; }

private:
    std::uint64_t left_;
};

} // namespace keelcodec
