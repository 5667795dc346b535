#pragma once

#include "Engine/Core/BinaryEncoder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace GAME {

// A little-endian writer into a file or into a growing memory buffer, with
// nested chunks (u32 id, u32 length of the body) whose lengths are filled in
// when the chunk ends.
//
// Encodings (BinaryEncoder) match BinaryReader.
//
// A writer that could not open its file, could not grow its buffer or could not
// write to its file stops writing and reports IsValid() == false; its size
// keeps what was written before.
// The inline store of the writer and the cursor: a fixed-width value stored
// as its own type, not as bytes, so that the compiler knows the store leaves
// the writers' own fields alone; a byte goes as a 16-bit unit for the same
// reason (a byte store may change anything, to the compiler's mind), its
// second byte inside the room and overwritten by what comes next or never
// counted. Answers the bytes the position moves, 0 when `room` is too small
// or the machine is not little-endian (the caller takes its slow path).
template <typename T>
[[gnu::always_inline]] inline size_t StoreFixedWidth(uint8_t* at, size_t room, T value)
{
    if constexpr (std::endian::native != std::endian::little) {
        return 0;
    } else {
        using Stored = std::conditional_t<sizeof(T) == 1, uint16_t, T>;
        if (room < sizeof(Stored))
            return 0;
        using Unaligned [[gnu::aligned(1)]] = Stored;
        *reinterpret_cast<Unaligned*>(at) = static_cast<Stored>(value);
        return sizeof(T);
    }
}

class BinaryWriter : public BinaryEncoder<BinaryWriter> {
public:
    // The room a BinaryWriteCursor may write into: bytes [at, end) of the
    // buffer, or nothing (both null) when every write must go through the
    // writer (file mode, a failure, a gap at the position).
    struct CursorWindow {
        uint8_t* at;
        uint8_t* end;
    };

    // Memory mode with a new buffer of the given capacity, owned by the writer.
    // The constructor, the destructor and the inline paths never hand the
    // writer itself to a call: a local writer then lives in registers through
    // a loop of writes, as a cursor does (the slow paths work on a copy of the
    // fields, see WriteSlow).
    explicit BinaryWriter(uint32_t initialCapacity) : mode(Mode::Memory), ownsBuffer(true)
    {
        if (initialCapacity != 0) {
            buffer = static_cast<uint8_t*>(std::malloc(initialCapacity));
            if (buffer == nullptr)
                failed = true;
            else
                capacity = initialCapacity;
        }
        ReopenFastPath();
    }
    // Memory mode over a caller's buffer (a null buffer gives a writer that
    // writes nothing). When a write needs more room the
    // bytes move to a new buffer owned by the writer (the caller's buffer is
    // never reallocated or freed); GetBuffer() then returns the new one.
    BinaryWriter(void* buffer, uint32_t capacity);
    // File mode: creates every folder the path names (each prefix ending
    // before a '/' or '\', failures ignored), then creates or truncates the
    // file. Both '/' and '\' separate folders.
    explicit BinaryWriter(const std::string& path);
    // Closes the file (nothing is reported any more) and frees an owned buffer.
    [[gnu::always_inline]] virtual ~BinaryWriter()
    {
        if (file != nullptr)
            std::fclose(file);
        if (ownsBuffer)
            std::free(buffer);
    }

    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    // False when the writer has nowhere to write or a write was lost.
    bool IsValid() const { return mode != Mode::None && !failed; }
    bool IsFileMode() const { return mode == Mode::File; }

    void WriteBytes(const void* bytes, uint32_t n);

    // Where the next byte goes (the file's offset in file mode).
    uint32_t GetPosition() const { return static_cast<uint32_t>(position); }
    // Moves where the next byte goes (from the start). In memory mode a
    // position beyond the written bytes is allowed; the gap reads as zeros
    // once something is written after it.
    bool SetPosition(uint32_t offset);

    // The number of bytes written so far (the high-water mark).
    uint32_t GetSize() const { return static_cast<uint32_t>(WrittenSize()); }
    // Bytes allocated for the memory buffer.
    uint32_t GetCapacity() const { return static_cast<uint32_t>(capacity); }
    // The memory buffer (null in file mode); GetSize() bytes of it are valid.
    const uint8_t* GetBuffer() const { return buffer; }
    // A copy of the written bytes (memory mode).
    std::vector<uint8_t> GetBytes() const;

    // Writes the id and a placeholder length; EndChunk fills the length in.
    void BeginChunk(uint32_t id);
    // Closes the innermost open chunk. False (and the writer fails) when no
    // chunk is open.
    bool EndChunk();
    size_t GetOpenChunkCount() const { return openChunks.size(); }

    // Flushes and closes the file (file mode); false when any write, the
    // flush or the close failed, or a chunk is still open. A writer
    // destroyed before it closes its file closes it unreported.
    bool Close();

    // The cursor's side (see BinaryWriteCursor); the window travels by value
    // so that the cursor itself never leaves the caller's registers.
    CursorWindow OpenCursor();
    // Takes the cursor's position back, writes n bytes the way Write does
    // (growth, file, failure) and hands out the window after them.
    CursorWindow CursorWrite(uint8_t* at, const void* bytes, uint32_t n);
    // Takes the cursor's position back and fails the writer.
    void CursorFail(uint8_t* at);
    void CloseCursor(uint8_t* at);

private:
    friend class BinaryEncoder<BinaryWriter>;
    enum class Mode { None, File, Memory };

    // The common case inline: memory mode, nothing failed, no gap before the
    // position and room for the bytes (all of which `fastEnd` stands for).
    // Everything else (files, growth, gaps, failures) goes through WriteSlow.
    [[gnu::always_inline]] void Write(const void* bytes, uint32_t n)
    {
        if (n != 0 && position + n <= fastEnd) {
            std::memcpy(buffer + position, bytes, n);
            position += n;
            return;
        }
        WriteSlow(bytes, n);
    }
    // The inline path of a fixed-width value; false when it cannot take it.
    // One bound test against the position itself: the cursor's form of the
    // store (a room, then a move by what was stored) costs the writer, whose
    // position lives in memory, twice as long a value.
    // Always whole: a slow part split off by the compiler would take the
    // writer along.
    template <typename T>
    [[gnu::always_inline]] bool PutFast(T value)
    {
        if constexpr (std::endian::native != std::endian::little) {
            return false;
        } else {
            using Stored = std::conditional_t<sizeof(T) == 1, uint16_t, T>;
            if (position + sizeof(Stored) > fastEnd) [[unlikely]] {
                // By value: a value whose address went to the call would be
                // stored on every write, slow or not.
                WriteValueSlow(static_cast<uint32_t>(value), sizeof(T));
                return true;
            }
            using Unaligned [[gnu::aligned(1)]] = Stored;
            *reinterpret_cast<Unaligned*>(buffer + position) = static_cast<Stored>(value);
            position += sizeof(T);
            return true;
        }
    }

    // The fields the slow paths read and change, copied out and back so that
    // the call sees the copy and never the writer.
    struct Fields {
        Mode mode;
        std::FILE* file;
        uint8_t* buffer;
        bool ownsBuffer;
        bool failed;
        bool cursorOpen;
        size_t position;
        size_t size;
        size_t capacity;
        size_t fastEnd;
    };
    [[gnu::always_inline]] Fields CopyFields() const
    {
        return {mode, file, buffer, ownsBuffer, failed, cursorOpen, position, size, capacity, fastEnd};
    }
    [[gnu::always_inline]] void TakeFields(const Fields& fields)
    {
        mode = fields.mode;
        file = fields.file;
        buffer = fields.buffer;
        ownsBuffer = fields.ownsBuffer;
        failed = fields.failed;
        cursorOpen = fields.cursorOpen;
        position = fields.position;
        size = fields.size;
        capacity = fields.capacity;
        fastEnd = fields.fastEnd;
    }
    // Files, growth, gaps and failures: the writes the inline paths leave.
    [[gnu::always_inline]] void WriteSlow(const void* bytes, uint32_t n)
    {
        Fields fields = CopyFields();
        WriteSlowOn(fields, bytes, n);
        TakeFields(fields);
    }
    // The n low bytes of the value, little-endian, the same way.
    [[gnu::always_inline]] void WriteValueSlow(uint32_t value, uint32_t n)
    {
        Fields fields = CopyFields();
        WriteValueSlowOn(fields, value, n);
        TakeFields(fields);
    }
    // Neither throws: a call that might would leave a cleanup behind every
    // write that hands the writer to its destructor.
    [[gnu::cold]] static void WriteSlowOn(Fields& fields, const void* bytes, uint32_t n) noexcept;
    [[gnu::cold]] static void WriteValueSlowOn(Fields& fields, uint32_t value, uint32_t n) noexcept;
    // The slow write itself, on a writer made of the fields.
    void WriteSlowHere(const void* bytes, uint32_t n) noexcept;
    void Fail();
    bool Reserve(uint64_t end, uint32_t n);
    // The bytes written: the inline path moves only the position, so while it
    // is open the position past the recorded size counts too.
    size_t WrittenSize() const { return fastEnd != 0 && position > size ? position : size; }
    // Records the inline path's progress in the size, then reopens the inline
    // path as far as the state allows.
    void SyncSize() { size = WrittenSize(); }
    void ReopenFastPath() { fastEnd = mode == Mode::Memory && !failed && position == size ? capacity : 0; }
    // Records a cursor's position (null: the cursor had no window, the
    // writer's position is current).
    void TakeCursorPosition(const uint8_t* at);
    CursorWindow HandOutWindow();

    Mode mode = Mode::None;
    std::FILE* file = nullptr;
    uint8_t* buffer = nullptr;
    bool ownsBuffer = false;
    bool failed = false;
    // Kept wider than the 32-bit values written, so that a stored u32 or u16
    // is never taken to change them.
    size_t position = 0;
    size_t size = 0;
    size_t capacity = 0;
    // The end of the room the inline path may write into: the capacity in
    // memory mode with nothing failed and the position at the end of the
    // written bytes, else 0. Only there may a byte go as a 16-bit unit: over
    // written bytes (after SetPosition) its second byte would wipe one.
    size_t fastEnd = 0;
    // A cursor holds the position: the writer's own writes fail meanwhile.
    bool cursorOpen = false;
    std::vector<uint32_t> openChunks; // length-word positions, innermost last
};

// Writes values into a BinaryWriter through a position the cursor keeps
// itself, for loops that write many values: a local cursor lives in
// registers, where the writer's own position must go back to memory after
// every value. Same encodings, bounds, growth and failures as writing to the
// writer; the fixed-width values are inline (the compound ones are calls, and
// a cursor handed to a call lives in memory again).
//
// While a cursor is open the writer belongs to it: a write, chunk or move
// through the writer itself fails the writer, and its position and size are
// those from before the cursor until the cursor closes. A second cursor on
// the same writer fails the writer and writes nothing. Closing hands the
// position back; later writes through a closed cursor do nothing.
class BinaryWriteCursor : public BinaryEncoder<BinaryWriteCursor> {
public:
    explicit BinaryWriteCursor(BinaryWriter& target) : writer(&target)
    {
        const BinaryWriter::CursorWindow window = target.OpenCursor();
        at = window.at;
        end = window.end;
    }
    ~BinaryWriteCursor() { Close(); }

    BinaryWriteCursor(const BinaryWriteCursor&) = delete;
    BinaryWriteCursor& operator=(const BinaryWriteCursor&) = delete;

    void WriteBytes(const void* bytes, uint32_t n) { Write(bytes, n); }

    void Close()
    {
        if (writer != nullptr) {
            writer->CloseCursor(at);
        }
        writer = nullptr;
        at = end = nullptr;
    }

private:
    friend class BinaryEncoder<BinaryWriteCursor>;

    void Write(const void* bytes, uint32_t n)
    {
        if (n != 0 && static_cast<size_t>(end - at) >= n) {
            std::memcpy(at, bytes, n);
            at += n;
            return;
        }
        WriteSlow(bytes, n);
    }
    template <typename T>
    bool PutFast(T value)
    {
        const size_t moved = StoreFixedWidth(at, static_cast<size_t>(end - at), value);
        at += moved;
        return moved != 0;
    }
    void WriteSlow(const void* bytes, uint32_t n)
    {
        if (writer == nullptr)
            return;
        const BinaryWriter::CursorWindow window = writer->CursorWrite(at, bytes, n);
        at = window.at;
        end = window.end;
    }
    void Fail()
    {
        if (writer != nullptr)
            writer->CursorFail(at);
        at = end = nullptr;
    }

    BinaryWriter* writer;
    uint8_t* at;
    uint8_t* end;
};

} // namespace GAME
