#pragma once

#include <cstdint>

namespace keelcodec {

// Marshal type numbers: a tag byte's low six bits. Bit 6 (store_flag) asks the reader to keep the value in a
// shared-object slot; bit 7 carries nothing.
enum class Tag : std::uint8_t {
    None = 0x01,
    Global = 0x02,
    Int64 = 0x03,
    Int32 = 0x04,
    Int16 = 0x05,
    Int8 = 0x06,
    IntMinus1 = 0x07,
    Int0 = 0x08,
    Int1 = 0x09,
    Float = 0x0A,
    Float0 = 0x0B,
    Complex = 0x0C, // never read: Unsupported
    Str = 0x0D,
    StrEmpty = 0x0E,
    StrChar = 0x0F,
    StrShort = 0x10, // one plain length byte, no extended form
    StrTable = 0x11, // index into the built-in string table
    Unicode = 0x12,  // UTF-16LE, size counts code units
    Buffer = 0x13,
    Tuple = 0x14,
    List = 0x15,
    Dict = 0x16, // each pair is written value first, then key
    Instance = 0x17,
    Callback = 0x19,
    Pickle = 0x1A, // never read: Unsupported
    Reference = 0x1B,
    CrcCheck = 0x1C,
    True = 0x1F,
    False = 0x20,
    Pickler = 0x21, // never read: Unsupported
    Reduce = 0x22,
    NewObj = 0x23,
    Tuple0 = 0x24,
    Tuple1 = 0x25,
    List0 = 0x26,
    List1 = 0x27,
    Unicode0 = 0x28,
    Unicode1 = 0x29,
    DbRow = 0x2A,   // never read: Unsupported
    WStream = 0x2B, // never read: Unsupported
    Tuple2 = 0x2C,
    Mark = 0x2D, // ends the item runs of REDUCE and NEWOBJ; never a value
    Utf8 = 0x2E,
    Long = 0x2F, // little-endian two's complement of any length
};

inline constexpr std::uint8_t type_mask = 0x3F;
inline constexpr std::uint8_t store_flag = 0x40;

inline constexpr std::uint8_t header_map = '~';       // followed by the shared-object count
inline constexpr std::uint8_t header_versioned = '}'; // followed by a version byte

constexpr std::uint8_t tag_byte(Tag tag)
{
    return static_cast<std::uint8_t>(tag);
}

} // namespace keelcodec
