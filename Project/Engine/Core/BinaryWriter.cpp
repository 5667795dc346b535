#include "Engine/Core/BinaryWriter.h"

#include "Engine/Core/Utility.h"

#include <cstdlib>
#include <cstring>

namespace GAME {

BinaryWriter::BinaryWriter(void* callerBuffer, uint32_t callerCapacity)
    : buffer(static_cast<uint8_t*>(callerBuffer)), ownsBuffer(false)
{
    if (callerBuffer != nullptr) {
        mode = Mode::Memory;
        capacity = callerCapacity;
    }
    ReopenFastPath();
}

BinaryWriter::BinaryWriter(const std::string& path)
{
    const std::string systemPath = ToSystemPath(path);
    CreateParentFolders(systemPath);
    file = std::fopen(systemPath.c_str(), "wb");
    if (file != nullptr) {
        mode = Mode::File;
    }
}

void BinaryWriter::WriteSlowOn(Fields& fields, const void* bytes, uint32_t n) noexcept
{
    // A writer of no buffer and no file of its own, over the fields.
    BinaryWriter here(nullptr, 0);
    here.TakeFields(fields);
    here.WriteSlowHere(bytes, n);
    fields = here.CopyFields();
    here.file = nullptr;
    here.ownsBuffer = false;
}

void BinaryWriter::WriteValueSlowOn(Fields& fields, uint32_t value, uint32_t n) noexcept
{
    uint8_t bytes[4];
    StoreUInt32LE(bytes, value);
    WriteSlowOn(fields, bytes, n);
}

void BinaryWriter::Fail()
{
    SyncSize();
    failed = true;
    fastEnd = 0;
}

bool BinaryWriter::Close()
{
    if (mode == Mode::File && file != nullptr) {
        if (std::fflush(file) != 0 || std::ferror(file) != 0) {
            Fail();
        }
        if (std::fclose(file) != 0) {
            Fail();
        }
        file = nullptr;
    }
    return IsValid() && openChunks.empty();
}

bool BinaryWriter::Reserve(uint64_t end, uint32_t n)
{
    if (end <= capacity) {
        return true;
    }
    SyncSize();
    if (end > UINT32_MAX) {
        return false;
    }
    // Grow by ten times the write that overflowed, but always enough for it
    // (a position set far past the end needs more than that).
    uint64_t grown = static_cast<uint64_t>(capacity) + 10ull * n;
    if (grown < end) {
        grown = end;
    }
    if (grown > UINT32_MAX) {
        grown = UINT32_MAX;
    }
    uint8_t* larger = nullptr;
    if (ownsBuffer) {
        larger = static_cast<uint8_t*>(std::realloc(buffer, static_cast<size_t>(grown)));
    } else {
        // Never reallocate memory the caller owns: move to a buffer of our own.
        larger = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(grown)));
        if (larger != nullptr && size != 0) {
            std::memcpy(larger, buffer, size);
        }
    }
    if (larger == nullptr) {
        return false;
    }
    buffer = larger;
    ownsBuffer = true;
    capacity = static_cast<size_t>(grown);
    return true;
}

void BinaryWriter::WriteSlowHere(const void* bytes, uint32_t n) noexcept
{
    if (!IsValid()) {
        return;
    }
    if (cursorOpen) {
        Fail(); // the cursor holds the position
        return;
    }
    SyncSize();
    const uint64_t end = static_cast<uint64_t>(position) + n;
    if (end > UINT32_MAX) {
        Fail();
        return;
    }
    if (mode == Mode::File) {
        if (file == nullptr) {
            Fail(); // written after Close
            return;
        }
        if (n != 0 && std::fwrite(bytes, 1, n, file) != n) {
            Fail();
            return;
        }
        position = static_cast<size_t>(end);
        if (position > size) {
            size = position;
        }
        return;
    }
    if (!Reserve(end, n)) {
        Fail();
        return;
    }
    if (position > size) {
        // A gap left by SetPosition past the end reads as zeros.
        std::memset(buffer + size, 0, position - size);
    }
    if (n != 0) {
        std::memcpy(buffer + position, bytes, n);
    }
    position = static_cast<size_t>(end);
    if (position > size) {
        size = position;
    }
    ReopenFastPath();
}

void BinaryWriter::WriteBytes(const void* bytes, uint32_t n)
{
    Write(bytes, n);
}

bool BinaryWriter::SetPosition(uint32_t offset)
{
    SyncSize();
    if (cursorOpen) {
        Fail();
        return false;
    }
    if (mode == Mode::File) {
        if (file == nullptr || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
            Fail();
            return false;
        }
        position = offset;
        return true;
    }
    if (mode == Mode::None) {
        return false;
    }
    position = offset;
    // A position past the written bytes leaves a gap that only the slow path fills.
    ReopenFastPath();
    return true;
}

void BinaryWriter::TakeCursorPosition(const uint8_t* at)
{
    // A failed writer keeps its size: what a cursor wrote after the failure is not counted.
    if (at == nullptr || failed) {
        return;
    }
    position = static_cast<size_t>(at - buffer);
    if (position > size) {
        size = position;
    }
}

BinaryWriter::CursorWindow BinaryWriter::HandOutWindow()
{
    // The window is the inline path's room; the writer's own inline path
    // stays shut while the cursor holds the position.
    ReopenFastPath();
    const CursorWindow window = fastEnd != 0 ? CursorWindow{buffer + position, buffer + fastEnd} : CursorWindow{nullptr, nullptr};
    fastEnd = 0;
    return window;
}

BinaryWriter::CursorWindow BinaryWriter::OpenCursor()
{
    if (cursorOpen) {
        // The first cursor's position is unknown here: nothing can be written safely.
        Fail();
        return {nullptr, nullptr};
    }
    SyncSize();
    cursorOpen = true;
    return HandOutWindow();
}

BinaryWriter::CursorWindow BinaryWriter::CursorWrite(uint8_t* at, const void* bytes, uint32_t n)
{
    TakeCursorPosition(at);
    cursorOpen = false;
    WriteSlow(bytes, n);
    cursorOpen = true;
    return HandOutWindow();
}

void BinaryWriter::CursorFail(uint8_t* at)
{
    TakeCursorPosition(at);
    Fail();
}

void BinaryWriter::CloseCursor(uint8_t* at)
{
    TakeCursorPosition(at);
    cursorOpen = false;
    ReopenFastPath();
}

std::vector<uint8_t> BinaryWriter::GetBytes() const
{
    const size_t written = WrittenSize();
    if (buffer == nullptr || written == 0) {
        return {};
    }
    return std::vector<uint8_t>(buffer, buffer + written);
}

void BinaryWriter::BeginChunk(uint32_t id)
{
    WriteUInt32(id);
    openChunks.push_back(GetPosition());
    WriteUInt32(0);
}

bool BinaryWriter::EndChunk()
{
    if (openChunks.empty()) {
        Fail();
        return false;
    }
    const uint32_t lengthWord = openChunks.back();
    openChunks.pop_back();
    if (!IsValid()) {
        return false;
    }
    const uint32_t end = GetPosition();
    if (end < lengthWord + 4) {
        // The position was moved back into the chunk's header: no length fits.
        Fail();
        return false;
    }
    SetPosition(lengthWord);
    WriteUInt32(end - lengthWord - 4);
    SetPosition(end);
    return IsValid();
}

} // namespace GAME
