#pragma once

#include <memory>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/World/Sectors/SectorData.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class UniqueId;

// The per-sector settings of the whole world (fog, area names, ambience,
// boss music, day-night cycles, bloom): six lists of records, one per kind,
// that the levels' sector layers point into by id. Stored in the map file
// and in a ".sd" file beside the world file.
class SectorDataManager
{
public:
    SectorDataManager() = default;
    virtual ~SectorDataManager() = default;

    SectorDataManager(const SectorDataManager&) = delete;
    SectorDataManager& operator=(const SectorDataManager&) = delete;

    int GetCurrentLayer() const { return currentLayer; }
    void SetCurrentLayer(int layer) { currentLayer = layer; }
    bool IsModified() const { return modified; }
    // 0 for a kind out of range.
    unsigned GetNumSectorData(int kind) const;

    // A new record of the kind with its defaults, appended; null for a kind
    // out of range.
    SectorData* NewSectorData(int kind);
    // Copies every field of the given record (of the same kind) into the
    // record at the index.
    void SetSectorData(int kind, unsigned index, const SectorData* source);
    void DeleteSectorData(int kind, unsigned index);
    SectorData* GetSectorData(int kind, const UniqueId& id) const;
    SectorData* GetSectorData(int kind, unsigned index) const;
    bool IsValidSectorValue(int kind, const UniqueId& id) const;
    // The record's overlay colours, or all zero when there is none.
    Color GetRenderColorAlpha(int kind, const UniqueId& id) const;
    Color GetRenderColorOmega(int kind, const UniqueId& id) const;

    // Every record gone (a world unloads; a load starts empty).
    void Clear();

    void Save(BinaryWriter& writer) const;
    // Through the engine's file system; a message box and false when the file
    // cannot be written.
    bool Save(const char* path) const;
    // Replaces the records; false for an unknown version or a kind that does
    // not read whole (the kinds before it stay loaded).
    bool Load(BinaryReader& reader);
    bool Load(const char* path);

private:
    using RecordList = std::vector<std::unique_ptr<SectorData>>;
    const RecordList* GetList(int kind) const;
    RecordList* GetList(int kind);
    bool LoadKind(BinaryReader& reader, int kind);

    bool modified = false;
    int currentLayer = 0;
    RecordList lists[kSectorDataKindCount];
};

} // namespace GAME
