#pragma once

#include <cstddef>
#include <string>

namespace keelcodec::testing {

// The costliest reference bomb of about `stream_size` bytes: one stored list of small nodes, referenced over and
// over, so each two input bytes ask for a copy of thousands of nodes. The shape that does the most allocator
// work per byte of budget.
std::string reference_bomb(std::size_t stream_size);

// A settings-like stream of about `stream_size` bytes written the way a sharing writer would: every byte-string
// key, class name and timestamp that repeats is stored once and referenced after, so references make up most of
// its keys. The most that sharing can add to a tree a game client writes.
std::string shared_settings_stream(std::size_t stream_size);

} // namespace keelcodec::testing
