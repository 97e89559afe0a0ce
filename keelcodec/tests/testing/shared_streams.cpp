/*
 * Builds raw marshal streams by hand, byte by byte, with objects that are stored once and then
 * referenced. Both builders open the stream in sequential mode, reserve a long-form root count,
 * append items until the requested size is near, and finally patch the count. A reader numbers
 * slots in the order stored tags appear, so the code that writes a stored item must keep the same
 * numbering for its references to land on the right object.
 */
#include "keelcodec/tests/testing/shared_streams.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace keelcodec::testing {
namespace {

// Tag 7D with version 1 selects sequential mode, so no shared-object map has to follow the root
// value.
constexpr char sequential_header[] = {'}', '\x01'};
// Or'ed into a type tag, this bit makes the value take the next slot: a list tag 15 becomes 55.
constexpr char store = '\x40';

void put_le32(std::string& out, std::uint32_t value)
{
    char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    out.append(bytes, sizeof bytes);
}

// A count field in its long form, so it can be patched once the count is known.
std::size_t put_long_count(std::string& out, char tag)
{
    out += tag;
    out += '\xFF';
    put_le32(out, 0);
    // An offset rather than a pointer, because later appends may reallocate the string.
    return out.size() - 4;
}

void patch_le32(std::string& out, std::size_t at, std::uint32_t value)
{
    std::memcpy(out.data() + at, &value, 4);
}

void put_reference(std::string& out, std::uint32_t slot)
{
    out += '\x1B';
    // FF announces the long form, so slot 255 can't use the single byte: 254 gives 1B FE, 255
    // gives 1B FF FF 00 00 00.
    if (slot < 255) {
        out += static_cast<char>(slot);
    }
    else {
        out += '\xFF';
        put_le32(out, slot);
    }
}

} // namespace

// Header, two counts and the stored list take 4110 bytes, which is the smallest result whatever
// size is asked. A size of 5000 leaves room for 445 two-byte references, so the root count is 446
// and the tree holds 446 * 4096 INT_0 nodes.
std::string reference_bomb(std::size_t stream_size)
{
    constexpr std::uint32_t slot_items = 4096;
    std::string out(sequential_header, sizeof sequential_header);
    const std::size_t count_at = put_long_count(out, '\x15');
    // Slot 0: a list of INT_0 nodes, each one byte in the stream and a whole node in the tree.
    put_long_count(out, static_cast<char>('\x15' | store));
    // The inner count is still the last four bytes here; once the items are appended this offset
    // would be wrong.
    patch_le32(out, out.size() - 4, slot_items);
    out.append(slot_items, '\x08');
    // Starts at 1 for the stored list, which is itself an item of the root.
    std::uint32_t count = 1;
    while (out.size() + 2 <= stream_size) {
        put_reference(out, 0);
        ++count;
    }
    patch_le32(out, count_at, count);
    return out;
}

std::string shared_settings_stream(std::size_t stream_size)
{
    static constexpr std::array<const char*, 12> window_keys = {"left",    "top",       "width",    "height",
                                                                "stacked", "minimized", "locked",   "compact",
                                                                "opacity", "stackID",   "tabIndex", "caption"};
    std::string out(sequential_header, sizeof sequential_header);
    const std::size_t count_at = put_long_count(out, '\x16');
    // Mirrors the reader's numbering and must grow by one for each tag written with the store bit.
    // Entry 0 stores the timestamp in slot 0 and the twelve keys in slots 1 to 12, so the next
    // timestamp, at entry 64, gets slot 13.
    std::uint32_t next_slot = 0;
    std::array<std::uint32_t, window_keys.size()> key_slots{};
    std::array<bool, window_keys.size()> key_stored{};
    std::uint32_t stamp_slot = 0;
    std::uint32_t entries = 0;
    // The first entry spells out all key names and takes 167 bytes, so a size from 137 to 174 is
    // overrun; later entries stay below the 128-byte margin. At 136 or less the root dict is
    // empty.
    for (; out.size() + 128 < stream_size; ++entries) {
        // The value first: (timestamp, window dict); a few saves share one timestamp object.
        out += '\x2C';
        // Entry 0 satisfies this, so stamp_slot is set before any entry refers to it.
        if (entries % 64 == 0) {
            out += static_cast<char>('\x2F' | store);
            out += '\x08';
            put_le32(out, 0x2F5C'0000U + entries);
            put_le32(out, 0x01DA'0000U);
            stamp_slot = next_slot++;
        }
        else {
            put_reference(out, stamp_slot);
        }
        out += '\x16';
        out += static_cast<char>(window_keys.size());
        for (std::size_t k = 0; k < window_keys.size(); ++k) {
            // An INT16 whose low byte comes from the entry and high byte from the key index: entry
            // 3, key 2 gives 03 02, which is 515.
            out += '\x05';
            out += static_cast<char>(entries & 0xFF);
            out += static_cast<char>(k);
            if (key_stored[k]) {
                put_reference(out, key_slots[k]);
                continue;
            }
            const std::string_view name = window_keys[k];
            out += static_cast<char>('\x13' | store);
            out += static_cast<char>(name.size());
            out += name;
            key_slots[k] = next_slot++;
            key_stored[k] = true;
        }
        // Then its own key, which nothing shares.
        const std::string key = "windowSettings_" + std::to_string(entries);
        // No store bit, so the key takes no slot and next_slot stays as it is.
        out += '\x13';
        out += static_cast<char>(key.size());
        out += key;
    }
    patch_le32(out, count_at, entries);
    return out;
}

} // namespace keelcodec::testing
