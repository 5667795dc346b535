/*
 * Holds an effect's emitter records and their names, and converts them to and from the file
 * format. Load locks the file's bytes and passes them to BufferLoad, which rebuilds the lists;
 * Save runs Write into a memory buffer and then stores that buffer. Names and records sit in two
 * parallel lists, so whatever adds or removes an entry must change both at the same index. The
 * editing calls look the record up by emitter index and forward to it.
 */
#include "Engine/Render/Particles/EffectData.h"

#include <climits>
#include <cstdio>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Platform/MessageBox.h"
#include "Engine/Render/Particles/EmitterData.h"

namespace GAME {

namespace {

constexpr const char* kNewEmitterName = "New Emitter";

// A null path prints as empty text, and snprintf cuts a message that would overflow the buffer,
// keeping it terminated.
void ShowOpenFailure(const char* path, const char* purpose)
{
    char text[1200];
    std::snprintf(text, sizeof text, "Could not open: %s  for %s.", path != nullptr ? path : "", purpose);
    MessageBox::Show(text, "ERROR", MessageBoxIcon::Error);
}

} // namespace

EffectData::~EffectData()
{
    Clear();
}

// Frees the records before dropping the pointers; pointers obtained earlier from GetEmitterData
// dangle afterwards.
void EffectData::Clear()
{
    for (EmitterData* data : emitters)
        delete data;
    emitters.clear();
    names.clear();
}

void EffectData::BufferLoad(const void* data, int size)
{
    Clear();
    // Null data or a size of 0 or less becomes an empty block, which also keeps a negative size
    // from turning into a huge unsigned one.
    BinaryReader reader(data, size > 0 && data != nullptr ? static_cast<uint32_t>(size) : 0u);
    if (reader.ReadUInt32() != kVersion || !reader.IsValid())
    {
        LogLine(1, "LOAD_EFFECT:Wrong Version or Incompatible File.");
        return;
    }
    while (!reader.IsAtEnd())
    {
        // Held by a unique_ptr until the record is complete, so the early return below frees a
        // half-read one.
        auto emitter = std::make_unique<EmitterData>();
        std::string name;
        // A name that is over-long or runs past the data stays empty, and the
        // block follows its length word.
        const uint32_t length = reader.ReadUInt32();
        // Remembered separately because a length word that could not be read ends the load,
        // whereas an unusable length merely leaves the name empty.
        const bool lengthRead = reader.IsValid();
        if (lengthRead && length <= EmitterData::kMaxStringLength && reader.CanRead(length))
        {
            name.assign(reinterpret_cast<const char*>(reader.GetCurrent()), length);
            reader.Skip(length);
        }
        if (!lengthRead || !emitter->BinaryRead(reader) || !reader.IsValid())
        {
            LogLine(1, "LOAD_EFFECT:Emitter %d runs past the end of the file.", GetNumEmitters());
            return;
        }
        // Both lists grow only after the whole entry has been read, so a broken entry leaves them
        // equally long.
        names.push_back(std::move(name));
        emitters.push_back(emitter.release());
    }
}

// The old contents survive a file that cannot be opened or locked, since clearing happens inside
// BufferLoad. True means the bytes were obtained; a version mismatch is logged there and leaves
// the effect empty.
bool EffectData::Load(const char* path, FileSystem* fileSystem)
{
    File* file = fileSystem != nullptr && path != nullptr ? fileSystem->OpenFile(path, FileMode::Read) : nullptr;
    if (file == nullptr)
    {
        ShowOpenFailure(path, "loading");
        return false;
    }
    const uint32_t length = file->GetLength();
    // BufferLoad takes an int size, so a file longer than INT_MAX is not locked and the load
    // reports false.
    const unsigned char* bytes = length <= static_cast<uint32_t>(INT_MAX) ? file->Lock(0, length) : nullptr;
    if (bytes != nullptr)
    {
        BufferLoad(bytes, static_cast<int>(length));
        // The bytes belong to the file, so parsing has to finish before the unlock and close.
        file->Unlock();
    }
    fileSystem->CloseFile(file);
    return bytes != nullptr;
}

void EffectData::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(kVersion);
    for (std::size_t i = 0; i < emitters.size(); ++i)
    {
        writer.WriteString(names[i]);
        emitters[i]->BinaryWrite(writer);
    }
}

// The effect is serialised completely in memory first, then written in one call at offset 0. The
// file is closed whether or not that write succeeds.
bool EffectData::Save(const char* path, FileSystem* fileSystem) const
{
    BinaryWriter writer(1024u);
    Write(writer);
    File* file = fileSystem != nullptr && path != nullptr ? fileSystem->OpenFile(path, FileMode::Write) : nullptr;
    if (file == nullptr)
    {
        ShowOpenFailure(path, "saving");
        return false;
    }
    const bool written = writer.IsValid() && file->Write(0, writer.GetBuffer(), writer.GetSize());
    fileSystem->CloseFile(file);
    return written;
}

const EmitterData* EffectData::GetEmitterData(int index) const
{
    return index >= 0 && index < GetNumEmitters() ? emitters[static_cast<std::size_t>(index)] : nullptr;
}

EmitterData* EffectData::GetEmitterData(int index)
{
    return index >= 0 && index < GetNumEmitters() ? emitters[static_cast<std::size_t>(index)] : nullptr;
}

// A bad index leaves the caller's string as it was, so it can be preset with a fallback.
void EffectData::GetName(int index, std::string& name) const
{
    if (index >= 0 && index < GetNumEmitters())
        name = names[static_cast<std::size_t>(index)];
}

void EffectData::SetName(int index, const std::string& name)
{
    if (index >= 0 && index < GetNumEmitters())
        names[static_cast<std::size_t>(index)] = name;
}

// Null is refused, so the list holds no null records and the loops over it can dereference without
// checking. The caller must not delete the record afterwards.
void EffectData::AddEmitterData(EmitterData* data)
{
    if (data == nullptr)
        return;
    emitters.push_back(data);
    names.push_back(kNewEmitterName);
}

// Wrapping the pointer before the erase moves ownership to the caller; entries behind it shift
// down by one.
std::unique_ptr<EmitterData> EffectData::RemoveEmitterData(int index)
{
    if (index < 0 || index >= GetNumEmitters())
        return nullptr;
    std::unique_ptr<EmitterData> removed(emitters[static_cast<std::size_t>(index)]);
    emitters.erase(emitters.begin() + index);
    names.erase(names.begin() + index);
    return removed;
}

// The emitter index is checked here, but the value index goes to the record unchanged. The other
// typed getters and setters work the same way.
std::string EffectData::GetString(int emitter, int index) const
{
    const EmitterData* data = GetEmitterData(emitter);
    return data != nullptr ? data->GetString(index) : std::string();
}

void EffectData::SetString(int emitter, int index, const std::string& value)
{
    if (EmitterData* data = GetEmitterData(emitter))
        data->SetString(index, value);
}

bool EffectData::GetBoolean(int emitter, int index) const
{
    const EmitterData* data = GetEmitterData(emitter);
    return data != nullptr && data->GetBoolean(index);
}

void EffectData::SetBoolean(int emitter, int index, bool value)
{
    if (EmitterData* data = GetEmitterData(emitter))
        data->SetBoolean(index, value);
}

int EffectData::GetInteger(int emitter, int index) const
{
    const EmitterData* data = GetEmitterData(emitter);
    return data != nullptr ? data->GetInteger(index) : 0;
}

void EffectData::SetInteger(int emitter, int index, int value)
{
    if (EmitterData* data = GetEmitterData(emitter))
        data->SetInteger(index, value);
}

float EffectData::GetFloat(int emitter, int index) const
{
    const EmitterData* data = GetEmitterData(emitter);
    return data != nullptr ? data->GetFloat(index) : 0.0f;
}

void EffectData::SetFloat(int emitter, int index, float value)
{
    if (EmitterData* data = GetEmitterData(emitter))
        data->SetFloat(index, value);
}

bool EffectData::GetLoop(int emitter) const
{
    const EmitterData* data = GetEmitterData(emitter);
    return data != nullptr && data->GetLoop();
}

void EffectData::SetLoop(int emitter, bool value)
{
    if (EmitterData* data = GetEmitterData(emitter))
        data->SetLoop(value);
}

// Passes just the name to the record; no shader is fetched here, and a null name keeps the current
// one. ImageLoad treats the texture name likewise.
void EffectData::ShaderLoad(int emitter, const char* name)
{
    if (EmitterData* data = GetEmitterData(emitter); data != nullptr && name != nullptr)
        data->SetShaderName(name);
}

void EffectData::ImageLoad(int emitter, const char* name)
{
    if (EmitterData* data = GetEmitterData(emitter); data != nullptr && name != nullptr)
        data->SetTextureName(name);
}

std::size_t EffectData::GetAllocatedSize() const
{
    std::size_t size = names.capacity() * 12 + names.capacity() * names.size() + emitters.capacity() * 4;
    for (const EmitterData* data : emitters)
        size += 1520 + data->GetAllocatedSize();
    return size;
}

} // namespace GAME
