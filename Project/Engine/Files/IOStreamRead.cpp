/*
 * Reads a property stream from bytes in memory, which come from a locked file of the file system,
 * a whole file on disk or the caller's buffer. A plain value is read in three steps:
 * HandlePropertyTag matches and consumes the key, a check makes sure enough bytes are left, and
 * the reader decodes them. A key that does not match leaves the cursor in place, so the next
 * property is tried against the same bytes. Only EndBlock moves past properties that nobody asked
 * for.
 */
#include "Engine/Files/IOStreamRead.h"

#include <cstdio>
#include <cstring>

#include "Engine/Math/Coords.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/PlacementCodec.h"

namespace GAME {

namespace {

// Limits string values as well as keys, so a corrupt length word is refused before its bytes are
// touched.
constexpr uint32_t kMaxKeyLength = 0x100000;
constexpr uint32_t kCoordsSize = 12 * 4;

const std::string kBeginBlockKey = "begin_block";
const std::string kEndBlockKey = "end_block";

// Put together byte by byte because keys start at any offset, and so that the result does not
// depend on the machine's byte order.
uint32_t LoadUInt32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

IOStreamRead::IOStreamRead(const char* path, IOStreamType type, int memoryLength) : IOStream(type)
{
    Initialize(path, memoryLength);
}

IOStreamRead::~IOStreamRead()
{
    // A caller that skipped Shutdown must not leak the file's lock.
    Shutdown();
}

void IOStreamRead::Initialize(const char* path, int memoryLength)
{
    switch (GetType()) {
    case IOStreamTypeFileSystem: {
        fileSystem = GetFileSystem();
        if (fileSystem != nullptr && path != nullptr)
            file = fileSystem->OpenFile(path, FileMode::Read);
        if (file != nullptr) {
            // A file that cannot hand out its bytes (empty, or refused as
            // damaged) makes no valid stream.
            buffer = file->Lock();
            length = buffer != nullptr ? file->GetLength() : 0;
            valid = buffer != nullptr;
        }
        break;
    }
    case IOStreamTypeDiskPath:
        if (path != nullptr && ReadWholeFile(ToDiskPath(path), ownedData) && !ownedData.empty()) {
            buffer = ownedData.data();
            length = static_cast<uint32_t>(ownedData.size());
            valid = true;
        }
        break;
    case IOStreamTypeMemory:
        // The caller's bytes; such a stream reports itself invalid but is read.
        if (path != nullptr && memoryLength > 0) {
            buffer = reinterpret_cast<const uint8_t*>(path);
            length = static_cast<uint32_t>(memoryLength);
        }
        break;
    }
    // Without a buffer the length is 0, so every key lookup fails and variables keep their values.
    reader = BinaryReader(buffer, length);
}

// Can be called twice, as happens when the destructor follows an explicit call: the file is null
// by then. Read nothing from a file-system stream afterwards, because the reader still points at
// the bytes that were locked.
int IOStreamRead::Shutdown()
{
    if (file != nullptr) {
        file->Unlock();
        fileSystem->CloseFile(file);
        file = nullptr;
    }
    return 1;
}

void IOStreamRead::Rewind()
{
    reader.SetPosition(0);
}

// On failure the cursor goes to the end, so that the rest of a cut-off value is not taken for the
// next key.
bool IOStreamRead::Fits(uint64_t n)
{
    if (reader.CanRead(n))
        return true;
    reader.SetPosition(length);
    return false;
}

bool IOStreamRead::IsKeyAt(uint32_t offset, const std::string& key) const
{
    // Summed in 64 bits so that an offset near the 4 GiB limit cannot wrap and pass the check.
    const uint64_t keyEnd = static_cast<uint64_t>(offset) + 4 + key.size();
    if (keyEnd > length)
        return false;
    return LoadUInt32(buffer + offset) == key.size() &&
           std::memcmp(buffer + offset + 4, key.data(), key.size()) == 0;
}

// The view points into the stream's buffer and is empty when no whole key is left at the cursor.
// Nothing is consumed.
std::string_view IOStreamRead::PeekKey() const
{
    const uint32_t offset = reader.GetPosition();
    if (reader.GetRemaining() < 4)
        return {};
    const uint32_t n = LoadUInt32(buffer + offset);
    if (n > kMaxKeyLength || static_cast<uint64_t>(n) + 4 > reader.GetRemaining())
        return {};
    return {reinterpret_cast<const char*>(buffer + offset + 4), n};
}

bool IOStreamRead::HandlePropertyTag(const std::string& key)
{
    const std::string_view found = PeekKey();
    if (found != key) {
        // The cursor stays at the unexpected key, so the next property is
        // compared against the same place.
        if (!hasMismatch) {
            // Only the first mismatch is kept; later ones often just follow from it.
            hasMismatch = true;
            mismatchExpected = key;
            mismatchFound = std::string(found);
        }
        return false;
    }
    reader.Skip(static_cast<uint32_t>(4 + key.size()));
    return true;
}

void IOStreamRead::StreamPropertyEx(const std::string& key, std::vector<unsigned>& value)
{
    if (!HandlePropertyTag(key))
        return;
    // Cleared before the checks, so a vector whose key is there but whose data is cut off ends up
    // empty instead of keeping its old content.
    value.clear();
    if (!Fits(4))
        return;
    const uint32_t count = reader.ReadUInt32();
    // Checked before reserve, so a corrupt count cannot ask for more memory than the stream has
    // data for. The product is 64-bit: a count of 0x40000001 would wrap to 4 in 32 bits.
    if (!Fits(static_cast<uint64_t>(count) * 4))
        return;
    value.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        value.push_back(reader.ReadUInt32());
}

void IOStreamRead::StreamPropertyEx(const std::string& key, UniqueId& value)
{
    if (HandlePropertyTag(key) && Fits(16))
        value.Read(reader);
}

void IOStreamRead::StreamPropertyEx(const std::string& key, WorldCoords& value)
{
    if (!HandlePropertyTag(key) || !Fits(PlacementCodec::kByteSize))
        return;
    if (const PlacementCodec* codec = PlacementCodec::GetInstalled())
        codec->Read(reader, value);
    else
        reader.Skip(PlacementCodec::kByteSize);
}

void IOStreamRead::StreamPropertyEx(const std::string& key, Coords& value)
{
    if (HandlePropertyTag(key) && Fits(kCoordsSize))
        value = reader.ReadCoords();
}

void IOStreamRead::StreamPropertyEx(const std::string& key, Name& value)
{
    if (!HandlePropertyTag(key))
        return;
    // Without a count there is no digest to read.
    int count = 0;
    StreamPropertyEx("md5ChunkCount", count);
    std::vector<uint32_t> words;
    for (int i = 0; i < count; ++i) {
        // Each word costs a key and a value, so a corrupt count ends with the
        // data at the latest.
        if (!HandlePropertyTag("md5Chunk") || !Fits(4))
            break;
        words.push_back(reader.ReadUInt32());
    }
    // Runs even when no word or only some were read, so the name is replaced as soon as its key
    // matched.
    value.SetMD5(words);
}

void IOStreamRead::StreamPropertyEx(const std::string& key, std::u16string& value)
{
    if (!HandlePropertyTag(key) || !Fits(4))
        return;
    const uint32_t count = reader.ReadUInt32();
    // Unlike Fits, a failure here leaves the cursor just behind the count and the variable
    // unchanged.
    if (!reader.CanReadElements(count, 2))
        return;
    std::u16string text(count, u'\0');
    for (uint32_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(reader.ReadUInt16());
    value = std::move(text);
}

void IOStreamRead::StreamPropertyEx(const std::string& key, bool& value)
{
    if (HandlePropertyTag(key) && Fits(4))
        value = reader.ReadUInt32() != 0;
}

void IOStreamRead::StreamPropertyEx(const std::string& key, unsigned& value)
{
    if (HandlePropertyTag(key) && Fits(4))
        value = reader.ReadUInt32();
}

void IOStreamRead::StreamPropertyEx(const std::string& key, std::string& value)
{
    if (!HandlePropertyTag(key) || !Fits(4))
        return;
    const uint32_t n = reader.ReadUInt32();
    // Too long or cut off: only the length word is consumed.
    if (n > kMaxKeyLength || !reader.CanRead(n))
        return;
    value.assign(reinterpret_cast<const char*>(reader.GetCurrent()), n);
    reader.Skip(n);
}

void IOStreamRead::StreamPropertyEx(const std::string& key, float& value)
{
    if (HandlePropertyTag(key) && Fits(4))
        value = reader.ReadFloat();
}

void IOStreamRead::StreamPropertyEx(const std::string& key, int& value)
{
    if (HandlePropertyTag(key) && Fits(4))
        value = reader.ReadInt32();
}

void IOStreamRead::BeginBlock()
{
    // Peeks first so that a missing block start is not recorded as a mismatch. The marker's value
    // is read but not compared.
    if (PeekKey() != kBeginBlockKey)
        return;
    int marker = 0;
    StreamPropertyEx(kBeginBlockKey, marker);
}

void IOStreamRead::EndBlock()
{
    if (PeekKey() != kEndBlockKey) {
        // Skip forward byte by byte to the "end_block" of this block, counting
        // the blocks that open and close on the way.
        uint32_t offset = reader.GetPosition();
        // Starts at 1 for the block being closed. If an unread nested block comes first, its
        // begin_block raises the depth to 2, its end_block lowers it to 1, and the next end_block
        // reaches 0 and stops the scan. The scan goes by bytes because an unknown property does
        // not tell its value's size.
        int depth = 1;
        for (; offset < length; ++offset) {
            if (IsKeyAt(offset, kEndBlockKey)) {
                if (depth > 0)
                    --depth;
                if (depth == 0)
                    break;
            } else if (IsKeyAt(offset, kBeginBlockKey)) {
                ++depth;
            }
        }
        // Stands on the end_block key itself, which the read below consumes with its marker, or at
        // the end of the data when none was found.
        reader.SetPosition(offset);
    }
    // At the end of the data this is recorded as a mismatch.
    int marker = 0;
    StreamPropertyEx(kEndBlockKey, marker);
}

} // namespace GAME
