/*
 * Keeps the sector records in one list per kind and gives them out by position or by id, with
 * GetList checking the kind for those lookups. Saving and loading share one layout: a file header,
 * then for each kind a version, a count and the records, so WriteRecord and ReadRecord must change
 * together. Records come from MakeRecord both when one is added and when a file is read, so fields
 * that an older file lacks keep their defaults. The modified flag is set by edits and cleared by a
 * load that gets past the header.
 */
#include "Engine/World/Sectors/SectorDataManager.h"

#include <cstdio>

#include "Engine/Audio/DayNightCycle.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Platform/MessageBox.h"

namespace GAME {

namespace {

constexpr uint32_t kFileVersion = 2;
// Indexed by SectorDataKind. Name and ambient are at 2 because their records carry a field that
// version 1 lacks; raise a number here when that kind's layout changes, and branch on it in
// ReadRecord.
constexpr uint32_t kKindVersions[kSectorDataKindCount] = {1, 2, 2, 1, 1, 1};
// The base block of every record: a word, an empty name, an id, two colours.
constexpr uint32_t kSmallestRecordBytes = 4 + 4 + 16 + 32;

std::unique_ptr<SectorData> MakeRecord(int kind)
{
    // The class made here must match the casts in WriteRecord and ReadRecord, which rely on the
    // kind alone.
    switch (kind)
    {
    case kSectorDataFog: return std::make_unique<FogSectorData>();
    case kSectorDataName: return std::make_unique<NameSectorData>();
    case kSectorDataAmbient: return std::make_unique<AmbientSectorData>();
    case kSectorDataBoss: return std::make_unique<BossSectorData>();
    case kSectorDataDayNightCycle: return std::make_unique<DayNightCycleSectorData>();
    case kSectorDataBloom: return std::make_unique<BloomSectorData>();
    default: return nullptr;
    }
}

// Copies with the kind's own assignment, so every field comes along.
template <class T>
void CopyAs(SectorData& target, const SectorData& source)
{
    // Both objects must be of the kind's class; with a mismatch the target stays as it was. The
    // assignment includes the base fields, so the target also takes over the source's id.
    const T* from = dynamic_cast<const T*>(&source);
    T* to = dynamic_cast<T*>(&target);
    if (from != nullptr && to != nullptr)
        *to = *from;
}

void WriteColor(BinaryWriter& writer, const Color& color)
{
    writer.WriteFloat(color.red);
    writer.WriteFloat(color.green);
    writer.WriteFloat(color.blue);
    writer.WriteFloat(color.alpha);
}

Color ReadColor(BinaryReader& reader)
{
    Color color;
    color.red = reader.ReadFloat();
    color.green = reader.ReadFloat();
    color.blue = reader.ReadFloat();
    color.alpha = reader.ReadFloat();
    return color;
}

// A text too long or past the data is not taken: the value keeps its default.
void ReadText(BinaryReader& reader, std::string& value)
{
    // Reading into a local keeps a failed read from touching the caller's value.
    std::string text;
    if (reader.ReadString(text))
        value = text;
}

void WriteRecord(BinaryWriter& writer, int kind, const SectorData& record)
{
    // ReadRecord steps over this word without looking at its value; layout changes are told apart
    // by the kind's version instead.
    writer.WriteUInt32(1);
    writer.WriteString(record.GetName());
    record.GetId().Write(writer);
    WriteColor(writer, record.GetAlphaColor());
    WriteColor(writer, record.GetOmegaColor());
    switch (kind)
    {
    case kSectorDataFog:
    {
        const auto& fog = static_cast<const FogSectorData&>(record);
        for (float value : fog.floats)
            writer.WriteFloat(value);
        for (uint32_t value : fog.ints)
            writer.WriteUInt32(value);
        break;
    }
    case kSectorDataName:
    {
        const auto& name = static_cast<const NameSectorData&>(record);
        writer.WriteString(name.tag);
        writer.WriteUInt32(name.firstFlag ? 1 : 0);
        writer.WriteUInt32(name.secondFlag ? 1 : 0);
        break;
    }
    case kSectorDataAmbient:
        for (const std::string& sound : static_cast<const AmbientSectorData&>(record).sounds)
            writer.WriteString(sound);
        break;
    case kSectorDataDayNightCycle:
        static_cast<const DayNightCycleSectorData&>(record).Write(writer);
        break;
    case kSectorDataBloom:
    {
        const auto& bloom = static_cast<const BloomSectorData&>(record);
        for (float value : bloom.values)
            writer.WriteFloat(value);
        writer.WriteBytes(bloom.reserved, BloomSectorData::kReservedBytes);
        break;
    }
    default: break;
    }
}

// Reads one record of the kind; false when the data runs out or a part is
// not what the kind expects.
bool ReadRecord(BinaryReader& reader, int kind, uint32_t kindVersion, SectorData& record)
{
    reader.ReadUInt32();
    // Starts from the name the constructor gave, so a refused text leaves that name in place.
    std::string name = record.GetName();
    ReadText(reader, name);
    record.SetName(name);
    UniqueId id;
    id.Read(reader);
    // Replaces the fresh id from the constructor, so that ids stored elsewhere still find the
    // record after a load.
    record.SetId(id);
    record.SetAlphaColor(ReadColor(reader));
    record.SetOmegaColor(ReadColor(reader));
    switch (kind)
    {
    case kSectorDataFog:
    {
        auto& fog = static_cast<FogSectorData&>(record);
        for (float& value : fog.floats)
            value = reader.ReadFloat();
        for (uint32_t& value : fog.ints)
            value = reader.ReadUInt32();
        break;
    }
    case kSectorDataName:
    {
        auto& nameRecord = static_cast<NameSectorData&>(record);
        ReadText(reader, nameRecord.tag);
        nameRecord.firstFlag = reader.ReadUInt32() != 0;
        // A version 1 record ends after the first flag. Reading another word would eat into the
        // next record, so secondFlag keeps its default of true.
        if (kindVersion >= 2)
            nameRecord.secondFlag = reader.ReadUInt32() != 0;
        break;
    }
    case kSectorDataAmbient:
    {
        auto& ambient = static_cast<AmbientSectorData&>(record);
        ReadText(reader, ambient.sounds[0]);
        ReadText(reader, ambient.sounds[1]);
        // Version 1 holds two sounds; the third then stays empty.
        if (kindVersion >= 2)
            ReadText(reader, ambient.sounds[2]);
        break;
    }
    case kSectorDataDayNightCycle:
        if (!static_cast<DayNightCycleSectorData&>(record).Read(reader))
            return false;
        break;
    case kSectorDataBloom:
    {
        auto& bloom = static_cast<BloomSectorData&>(record);
        for (float& value : bloom.values)
            value = reader.ReadFloat();
        // These bytes are kept as read and written back by WriteRecord, so a load followed by a
        // save preserves them.
        reader.ReadBytes(bloom.reserved, BloomSectorData::kReservedBytes);
        break;
    }
    default: break;
    }
    // The reads above are not checked one by one; this single test at the end covers them, and the
    // caller drops the record when it fails.
    return reader.IsValid();
}

} // namespace

const SectorDataManager::RecordList* SectorDataManager::GetList(int kind) const
{
    return kind >= 0 && kind < kSectorDataKindCount ? &lists[kind] : nullptr;
}

SectorDataManager::RecordList* SectorDataManager::GetList(int kind)
{
    return kind >= 0 && kind < kSectorDataKindCount ? &lists[kind] : nullptr;
}

unsigned SectorDataManager::GetNumSectorData(int kind) const
{
    const RecordList* list = GetList(kind);
    return list != nullptr ? static_cast<unsigned>(list->size()) : 0;
}

SectorData* SectorDataManager::NewSectorData(int kind)
{
    // A kind that passes GetList is one MakeRecord knows, so the new entry is not null. The list
    // owns the record; the returned pointer survives growth of the list, since the record itself
    // does not move, but not its deletion, Clear or a load that replaces the lists.
    RecordList* list = GetList(kind);
    if (list == nullptr)
        return nullptr;
    modified = true;
    list->push_back(MakeRecord(kind));
    return list->back().get();
}

void SectorDataManager::SetSectorData(int kind, unsigned index, const SectorData* source)
{
    modified = true;
    // The record is overwritten in place, so pointers to it and its position in the list stay
    // good.
    SectorData* target = GetSectorData(kind, index);
    if (target == nullptr || source == nullptr)
        return;
    switch (kind)
    {
    case kSectorDataFog: CopyAs<FogSectorData>(*target, *source); break;
    case kSectorDataName: CopyAs<NameSectorData>(*target, *source); break;
    case kSectorDataAmbient: CopyAs<AmbientSectorData>(*target, *source); break;
    case kSectorDataBoss: CopyAs<BossSectorData>(*target, *source); break;
    // The cycle is copied like every other kind's settings, so an edit in the
    // editor's copy is not lost.
    case kSectorDataDayNightCycle: CopyAs<DayNightCycleSectorData>(*target, *source); break;
    case kSectorDataBloom: CopyAs<BloomSectorData>(*target, *source); break;
    default: break;
    }
}

void SectorDataManager::DeleteSectorData(int kind, unsigned index)
{
    modified = true;
    RecordList* list = GetList(kind);
    // Later records move down one position: after deleting index 1 of 4, the old index 2 is found
    // at 1. Stored indices go stale, while ids keep working.
    if (list != nullptr && index < list->size())
        list->erase(list->begin() + index);
}

SectorData* SectorDataManager::GetSectorData(int kind, const UniqueId& id) const
{
    const RecordList* list = GetList(kind);
    if (list == nullptr)
        return nullptr;
    // A linear search in list order. Nothing here enforces unique ids, so with duplicates the
    // earliest record wins.
    for (const std::unique_ptr<SectorData>& record : *list)
        if (record != nullptr && record->GetId() == id)
            return record.get();
    return nullptr;
}

SectorData* SectorDataManager::GetSectorData(int kind, unsigned index) const
{
    const RecordList* list = GetList(kind);
    // Null can mean a kind out of range, an index past the end or an empty slot.
    return list != nullptr && index < list->size() ? (*list)[index].get() : nullptr;
}

bool SectorDataManager::IsValidSectorValue(int kind, const UniqueId& id) const
{
    return GetSectorData(kind, id) != nullptr;
}

Color SectorDataManager::GetRenderColorAlpha(int kind, const UniqueId& id) const
{
    const SectorData* record = GetSectorData(kind, id);
    // An id without a record, or a kind out of range, gives a default Color, so callers need no
    // check of their own.
    return record != nullptr ? record->GetAlphaColor() : Color();
}

Color SectorDataManager::GetRenderColorOmega(int kind, const UniqueId& id) const
{
    const SectorData* record = GetSectorData(kind, id);
    return record != nullptr ? record->GetOmegaColor() : Color();
}

void SectorDataManager::Clear()
{
    // Destroys the records, so pointers handed out earlier must not be used afterwards. The
    // modified flag is left alone.
    for (RecordList& list : lists)
        list.clear();
}

void SectorDataManager::Save(BinaryWriter& writer) const
{
    writer.WriteUInt32(kFileVersion);
    writer.WriteUInt32(kSectorDataKindCount);
    for (int kind = 0; kind < kSectorDataKindCount; ++kind)
    {
        writer.WriteUInt32(kKindVersions[kind]);
        // Counts empty slots too, which is why the loop below must write a record for those as
        // well.
        writer.WriteUInt32(static_cast<uint32_t>(lists[kind].size()));
        for (const std::unique_ptr<SectorData>& record : lists[kind])
        {
            if (record != nullptr)
            {
                WriteRecord(writer, kind, *record);
            }
            else
            {
                // Every counted slot needs bytes: an empty one is written as a
                // record of the kind's defaults.
                const std::unique_ptr<SectorData> stand = MakeRecord(kind);
                // The constructor draws a new id and random colours, so two saves of the same
                // empty slot differ, and loading the file turns the slot into a real record.
                WriteRecord(writer, kind, *stand);
            }
        }
    }
}

bool SectorDataManager::Save(const char* path) const
{
    BinaryWriter writer(1024u);
    // The data is built in memory first, so the file receives it in a single write.
    Save(writer);
    FileSystem* fileSystem = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
    File* file = fileSystem != nullptr && path != nullptr ? fileSystem->OpenFile(path, FileMode::Write) : nullptr;
    if (file == nullptr)
    {
        char text[1024];
        std::snprintf(text, sizeof text, "Could not write %s", path != nullptr ? path : "");
        MessageBox::Show(text, "", MessageBoxIcon::Error);
        return false;
    }
    // A write that does not reach the file is a failed save, not a success.
    const bool written = writer.IsValid() && file->Write(0, writer.GetBuffer(), writer.GetSize());
    // The file system cannot be null here, as the file would then have been null and the function
    // already left.
    fileSystem->CloseFile(file);
    return written;
}

// On failure the records read so far stay in the list: if the third of three is cut short, the
// first two remain and the third is destroyed.
bool SectorDataManager::LoadKind(BinaryReader& reader, int kind)
{
    if (!reader.CanRead(8))
        return false;
    const uint32_t kindVersion = reader.ReadUInt32();
    const uint32_t count = reader.ReadUInt32();
    // These two kinds accept version 1 alone. For name and ambient, ReadRecord handles the
    // difference between versions.
    if ((kind == kSectorDataDayNightCycle || kind == kSectorDataBloom) && kindVersion != 1)
        return false;
    // Every record takes at least its base block: a count the data cannot
    // hold is refused before anything is made.
    if (!reader.CanReadElements(count, kSmallestRecordBytes))
        return false;
    for (uint32_t index = 0; index < count; ++index)
    {
        // Kept out of the list until it has been read in full, so a half-read record is not added.
        std::unique_ptr<SectorData> record = MakeRecord(kind);
        if (!ReadRecord(reader, kind, kindVersion, *record))
            return false;
        lists[kind].push_back(std::move(record));
    }
    return true;
}

bool SectorDataManager::Load(BinaryReader& reader)
{
    // Failing here or on the version leaves the present records and the modified flag untouched;
    // past Clear the old records are gone even if the load then fails.
    if (!reader.CanRead(8))
        return false;
    const uint32_t version = reader.ReadUInt32();
    if (version != 1 && version != 2)
        return false;
    Clear();
    const uint32_t kindCount = reader.ReadUInt32();
    bool whole = true;
    // Bounded by both counts. A file with 4 kinds leaves the day-night and bloom lists empty; from
    // one with 8 kinds the first 6 are read and the rest ignored.
    for (int kind = 0; kind < kSectorDataKindCount && static_cast<uint32_t>(kind) < kindCount; ++kind)
    {
        if (!LoadKind(reader, kind))
        {
            // The kinds carry no byte length, so after a failure the start of the next one is
            // unknown and reading stops. Kinds already loaded are kept.
            whole = false;
            break;
        }
    }
    // Cleared for a partial load too; the return value alone tells the caller that data is
    // missing.
    modified = false;
    return whole;
}

bool SectorDataManager::Load(const char* path)
{
    FileSystem* fileSystem = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
    File* file = fileSystem != nullptr && path != nullptr ? fileSystem->OpenFile(path, FileMode::Read) : nullptr;
    if (file == nullptr)
        return false;
    const unsigned char* bytes = file->Lock();
    bool loaded = false;
    if (bytes != nullptr)
    {
        BinaryReader reader(bytes, file->GetLength());
        // The reader works on the locked bytes, so the unlock has to come after the load, and the
        // close after that.
        loaded = Load(reader);
        file->Unlock();
    }
    fileSystem->CloseFile(file);
    return loaded;
}

} // namespace GAME
