#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

struct Vec3;
struct Coords;
class UniqueId;

// A bounded little-endian cursor over a block of bytes: the one reader every
// file, record and packet parser goes through.
//
// Reads never go past the block. A read that does not fit returns zero values
// (zero-filled bytes, an empty wide string, a null id), leaves the cursor where
// it was and sets the failure flag. The flag is sticky: once set, every later
// read also returns zero values, so a parser may read a whole record and check
// IsValid() once at the end. ReadString is the exception: a string it cannot
// take is only refused (see there), and the caller decides. Counts, sizes and
// offsets taken from the data are checked with CanRead()/CanReadElements()
// before they are used to size anything.
//
// Encodings: integers little-endian, floats IEEE single, bools 32-bit (nonzero
// is true), strings a u32 byte count then the bytes, wide strings a u32 count
// of UTF-16 units then the units; no terminators, no padding.
class BinaryReader {
public:
    // Longest narrow string (in bytes) and wide string (in 16-bit units) that
    // ReadString / ReadWideString accept.
    static constexpr uint32_t kMaxStringLength = 1048576;

    // A cursor at the start of a caller's block, which must outlive the reader.
    BinaryReader(const void* block, uint32_t size);
    // Takes the bytes over; the reader owns them.
    explicit BinaryReader(std::vector<uint8_t> bytes);
    // Reads a whole file into a block the reader owns. A file that cannot be
    // opened or read (or is larger than 4 GB) gives an empty, failed reader.
    // Both '/' and '\' separate folders.
    explicit BinaryReader(const std::string& path);
    // An empty reader (no bytes, not failed).
    BinaryReader();
    ~BinaryReader();

    BinaryReader(BinaryReader&& other) noexcept;
    BinaryReader& operator=(BinaryReader&& other) noexcept;
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    // --- state ---
    bool IsValid() const { return !failed; }
    bool Failed() const { return failed; }
    // Marks the data as bad, for a parser that finds a value it cannot accept.
    void SetFailed() { failed = true; }

    uint32_t GetSize() const { return size; }
    uint32_t GetPosition() const { return position; }
    uint32_t GetRemaining() const { return size - position; }
    bool IsAtEnd() const { return position == size; }
    // Moves the cursor to an offset from the start; an offset beyond the end
    // fails (cursor unchanged). Seeking to exactly the end is allowed.
    bool SetPosition(uint32_t offset);
    // Advances the cursor by n bytes; fails without moving when fewer remain.
    bool Skip(uint32_t n);

    // True when n more bytes can be read (false once failed).
    bool CanRead(uint64_t n) const { return !failed && n <= GetRemaining(); }
    // True when count elements of elementSize bytes each can be read; no
    // overflow whatever the count.
    bool CanReadElements(uint32_t count, uint32_t elementSize) const
    {
        return CanRead(static_cast<uint64_t>(count) * elementSize);
    }

    // The first byte of the block and the byte at the cursor, for handing a
    // range on without copying (check CanRead first).
    const uint8_t* GetData() const { return data; }
    const uint8_t* GetCurrent() const { return data + position; }

    // --- fixed-size reads (inline: one bounds check, no call) ---
    uint8_t ReadUInt8()
    {
        const uint8_t* p = Take(1);
        return p != nullptr ? p[0] : 0;
    }
    uint16_t ReadUInt16()
    {
        const uint8_t* p = Take(2);
        return p != nullptr ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
    }
    uint32_t ReadUInt32()
    {
        const uint8_t* p = Take(4);
        return p != nullptr ? LoadUInt32(p) : 0;
    }
    int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    float ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }
    bool ReadBool() { return ReadUInt32() != 0; }
    Vec3 ReadVec3();
    Coords ReadCoords();   // xAxis, yAxis, zAxis, origin
    UniqueId ReadUniqueId(); // word 0 first

    // Copies n bytes and advances; on failure dest is zero-filled.
    bool ReadBytes(void* dest, uint32_t n);
    // Reads a u32 length, then that many bytes. A length above
    // kMaxStringLength or beyond the block (ending exactly at its end is
    // fine) is refused: false, the cursor just past the length word, `out`
    // unchanged and the reader NOT failed, so the caller decides whether to
    // stop (SetFailed) or go on. A missing length word fails as any read.
    bool ReadString(std::string& out);
    // A u32 count of UTF-16 units, then the units. Unlike ReadString, a
    // count above kMaxStringLength or beyond the block fails the reader,
    // leaves the cursor just past the count and clears out.
    bool ReadWideString(std::u16string& out);

    // A reader over the next n bytes, which the cursor skips; it borrows this
    // reader's block. When fewer than n bytes remain, both this reader and the
    // returned (empty) one are failed.
    BinaryReader ReadSubReader(uint32_t n);

private:
    // The position of n readable bytes, or nullptr (and failed) when they are
    // not there.
    const uint8_t* Take(uint32_t n)
    {
        if (failed || n > size - position) {
            failed = true;
            return nullptr;
        }
        const uint8_t* p = data + position;
        position += n;
        return p;
    }
    static uint32_t LoadUInt32(const uint8_t* p)
    {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    void Attach(const uint8_t* block, uint32_t blockSize);
    void Reset();

    // Where an empty reader points, so the cursor is never a null pointer.
    static constexpr uint8_t kNoBytes[1] = {0};

    std::vector<uint8_t> owned;
    const uint8_t* data = kNoBytes;
    uint32_t size = 0;
    uint32_t position = 0;
    bool failed = false;
};

} // namespace GAME
