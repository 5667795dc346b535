/*
 * Serialises properties as a flat run of key string followed by value, with no size stored per
 * property, so a reader has to ask for them in the order written here. The StreamPropertyEx
 * overloads put the key down through HandlePropertyTag and then the value at the writer's current
 * position. Bytes stay in memory until Shutdown, which a file stream needs as its last step:
 * destroying the stream without it leaves the disk untouched.
 */
#include "Engine/Files/IOStreamWrite.h"

#include <cstdio>

#include "Engine/Math/Coords.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/Utility.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Files/PlacementCodec.h"

namespace GAME {

IOStreamWrite::IOStreamWrite(const char* streamPath, IOStreamType type, int capacity) : IOStream(type)
{
    if (type == IOStreamTypeMemory) {
        // The caller hands its buffer in through the path argument.
        void* callerBuffer = const_cast<char*>(streamPath);
        // A negative capacity must become 0 before the cast: -1 would turn into 4294967295
        // writable bytes.
        const uint32_t size = capacity > 0 && callerBuffer != nullptr ? static_cast<uint32_t>(capacity) : 0;
        writer = std::make_unique<BinaryWriter>(callerBuffer, size);
    } else {
        path = streamPath != nullptr ? streamPath : "";
        writer = std::make_unique<BinaryWriter>(kInitialCapacity);
    }
}

IOStreamWrite::~IOStreamWrite() = default;

int IOStreamWrite::Shutdown()
{
    std::string filePath;
    switch (GetType()) {
    case IOStreamTypeFileSystem:
        filePath = GetCurrentFolder("") + "/" + ToDiskPath(path.c_str());
        break;
    case IOStreamTypeDiskPath:
        filePath = ToDiskPath(path.c_str());
        break;
    default:
        return 0;
    }
    // A stream that lost bytes must not replace a good file with a cut one.
    if (!IsComplete() || path.empty())
        return 0;
    std::FILE* file = std::fopen(filePath.c_str(), "wb");
    if (file == nullptr)
        return 0;
    // The written length, not the position, so a Rewind just before Shutdown does not shorten the
    // file.
    const size_t size = GetFileLength();
    // An empty stream skips fwrite and still succeeds, leaving an empty file.
    bool ok = size == 0 || std::fwrite(GetFileBuffer(), 1, size, file) == size;
    // fclose flushes the last buffered bytes, so its failure counts too. It stands left of && so
    // that the file is closed even after a short write.
    ok = std::fclose(file) == 0 && ok;
    return ok ? 1 : 0;
}

void IOStreamWrite::Rewind()
{
    // Later writes overwrite from the start: after 100 bytes, a rewind and 40 new ones, the length
    // is still 100 and the old tail remains.
    writer->SetPosition(0);
}

bool IOStreamWrite::HandlePropertyTag(const std::string& key)
{
    writer->WriteString(key);
    return true;
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, std::vector<unsigned>& value)
{
    HandlePropertyTag(key);
    // The count goes first so that a reader knows where the words end; an empty vector is just a
    // 0.
    writer->WriteUInt32(static_cast<uint32_t>(value.size()));
    for (unsigned word : value)
        writer->WriteUInt32(word);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, UniqueId& value)
{
    HandlePropertyTag(key);
    value.Write(*writer);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, WorldCoords& value)
{
    HandlePropertyTag(key);
    if (const PlacementCodec* codec = PlacementCodec::GetInstalled()) {
        codec->Write(*writer, value);
        return;
    }
    const uint8_t zeros[PlacementCodec::kByteSize] = {};
    writer->WriteBytes(zeros, PlacementCodec::kByteSize);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, Coords& value)
{
    HandlePropertyTag(key);
    writer->WriteCoords(value);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, Name& value)
{
    HandlePropertyTag(key);
    std::vector<uint32_t> words = value.GetMD5();
    // Nested properties follow the key: four words give md5ChunkCount 4, then four md5Chunk
    // entries. The int and unsigned variables select the matching overloads.
    int count = static_cast<int>(words.size());
    StreamPropertyEx("md5ChunkCount", count);
    for (unsigned word : words)
        StreamPropertyEx("md5Chunk", word);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, std::u16string& value)
{
    HandlePropertyTag(key);
    writer->WriteWideString(value);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, bool& value)
{
    HandlePropertyTag(key);
    writer->WriteBool(value);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, unsigned& value)
{
    HandlePropertyTag(key);
    writer->WriteUInt32(value);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, std::string& value)
{
    HandlePropertyTag(key);
    writer->WriteString(value);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, float& value)
{
    HandlePropertyTag(key);
    writer->WriteFloat(value);
}

void IOStreamWrite::StreamPropertyEx(const std::string& key, int& value)
{
    HandlePropertyTag(key);
    writer->WriteInt32(value);
}

void IOStreamWrite::BeginBlock()
{
    int marker = kBeginBlockValue;
    StreamPropertyEx("begin_block", marker);
}

void IOStreamWrite::EndBlock()
{
    // Nothing here checks that a block is open, so callers must pair this with BeginBlock.
    int marker = kEndBlockValue;
    StreamPropertyEx("end_block", marker);
}

} // namespace GAME
