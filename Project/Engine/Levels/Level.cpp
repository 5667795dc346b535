/*
 * Loads, saves, updates and queries one region's level: its ground (a terrain or a grid), water,
 * path mesh, sector layers, decals and entities. Loading scans a chunked file for the ground first
 * and creates the entities afterwards, since the space that holds them is sized from the ground.
 * Post-load then registers the path mesh and tells the entities they are in the level, and unload
 * takes everything down in steps, entities first. The entity space serves the picking, culling and
 * collision queries, so whatever moves or resizes an entity has to refresh its place there.
 * Entities belong to the object manager, while the level owns its ground, water and space.
 */
#include "Engine/Levels/Level.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/FilterFunction.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/ImpassableData.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Physics/FindBoxBoxContacts.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Records/StringTable.h"
#include "Engine/Render/Effects/Billboard.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/World/Entity.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"

namespace GAME {

namespace {

constexpr const char* kMissingRecordTexture = "System/Textures/MissingRecord.tex";
// An upper bound of 1,048,576 bytes for a name in saved state. RestoreState checks it before it
// allocates, so a damaged length cannot ask for a huge string.
constexpr uint32_t kMaxStateNameLength = 0x100000;
// Has to match the cases of RunPostLoadStep: the last one, 4, is what marks the level finished.
constexpr int kPostLoadSteps = 5;
constexpr int kUnloadSteps = 3;

ObjectManager& Objects()
{
    return *Singleton<ObjectManager>::Get();
}

bool IsEditorMode()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

// One NaN or infinity in an axis or in the origin is enough to fail. ReadEntityList asks this
// before it creates the entity, so such values do not reach the bounding box or the space.
bool RowsFinite(const Coords& coords)
{
    return coords.xAxis.IsFinite() && coords.yAxis.IsFinite() && coords.zAxis.IsFinite() && coords.origin.IsFinite();
}

bool IsPlayerRecord(const char* name)
{
    return std::strcmp(name, "Records/ZIrad/Creatures/PC/FemalePC01.dbr") == 0 ||
           std::strcmp(name, "Records/ZIrad/Creatures/PC/MalePC01.dbr") == 0;
}

// A chunk's body, found by the scan.
struct ChunkSpan
{
    // Tells a chunk that is absent from one that is present with length 0. The offset below counts
    // from the start of the file, not from the chunk header.
    bool seen = false;
    uint32_t offset = 0;
    uint32_t length = 0;
};

} // namespace

Level::Level(Region* region_) : region(region_), decalSet(region_) {}

Level::~Level()
{
    // Entities belong to the object manager: only the links to this level's
    // space are cut here, in case the level goes without an unload.
    if (space)
    {
        // The entities are copied to a list first, because removing one changes the space that
        // would otherwise be walked.
        std::vector<Entity*> all;
        space->GetAll(all);
        for (Entity* entity : all)
            space->Remove(*entity);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading and saving

namespace {

// Each thread has its own flag, false until set. SetLoadingThread therefore has to be called on
// the loading thread itself, and setting it there does not slow a load on another thread.
thread_local bool tIsLoadingThread = false;

} // namespace

void Level::SetLoadingThread(bool isLoadingThread)
{
    tIsLoadingThread = isLoadingThread;
}

bool Level::IsLoadingThread()
{
    return tIsLoadingThread;
}

bool Level::Load(const std::string& path, bool restoring)
{
    FileSystem* fileSystem = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
    // Without an engine or a file system the path is opened directly, so tools can load a level
    // too. The reader owns the bytes and stays alive until the parse has returned.
    if (fileSystem == nullptr)
    {
        BinaryReader whole(path);
        if (whole.Failed())
            return false;
        return Load(whole.GetData(), whole.GetSize(), restoring);
    }
    File* file = fileSystem->OpenFile(path.c_str(), FileMode::Read);
    if (file == nullptr)
        return false;
    const uint32_t length = file->GetLength();
    const unsigned char* bytes = file->Lock();
    // The parse works straight on the locked bytes, so it has to finish before Unlock. A lock that
    // gives null counts as a failed load, and the file is still closed below.
    const bool result = bytes != nullptr && Load(bytes, length, restoring);
    if (bytes != nullptr)
        file->Unlock();
    fileSystem->CloseFile(file);
    return result;
}

bool Level::Load(const void* data, uint32_t size, bool restoring)
{
    // The header is four bytes, "LVL" and a version byte, so anything shorter is refused before it
    // is looked at.
    if (data == nullptr || size < 4)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes[0] != 'L' || bytes[1] != 'V' || bytes[2] != 'L')
        return false;
    const uint8_t version = bytes[3];
    // Versions outside the supported range are refused whole. Within it, the version decides
    // whether the ground chunk has a kind word (from 11) and whether entities carry an id flag
    // (from 12).
    if (version < kOldestVersion || version > kVersion)
        return false;

    ImpassableData impassable;
    BinaryReader file(data, size);
    file.Skip(4);
    ChunkSpan entities, entityData;
    // A chunk header is an id and a length, 8 bytes in all; fewer bytes left over are ignored. A
    // length beyond the end stops the scan, but the chunks read before it are still used.
    while (file.GetRemaining() >= 8)
    {
        const uint32_t id = file.ReadUInt32();
        const uint32_t length = file.ReadUInt32();
        if (length > file.GetRemaining())
        {
            LogLine(2, "Level file truncated prematurely");
            break;
        }
        const uint32_t offset = file.GetPosition();
        // Every chunk is read through a reader bounded to its length, and the
        // scan goes on at its end whatever the reader consumed.
        BinaryReader chunk = file.ReadSubReader(length);
        switch (id)
        {
        case kChunkImpassable:
            impassable.Load(chunk);
            break;
        case kChunkEntities:
            // Entities are only noted here and read after the scan. They go into the space, which
            // is sized from the ground, and the ground chunk may come later in the file, as it
            // does in what SaveToMemory writes.
            entities = {true, offset, length};
            break;
        case kChunkEntityData:
            entityData = {true, offset, length};
            break;
        case kChunkGround: {
            // An empty chunk means no ground at all.
            if (length == 0)
                break;
            // Before version 11 the chunk has no kind word and starts with the terrain data, so
            // reading one would eat the first four bytes of it.
            const uint32_t kind = version >= 11 ? chunk.ReadUInt32() : kGroundTerrain;
            if (kind == kGroundTerrain || kind == kGroundRunTimeTerrain)
            {
                std::unique_ptr<TerrainBase> ground;
                if (kind == kGroundTerrain)
                    ground = std::make_unique<Terrain>(region);
                else
                    ground = std::make_unique<TerrainRT>(region);
                // The ground is handed to the level only once it has loaded. A failure ends the
                // load here, before any entity is created.
                if (!ground->Load(chunk, version))
                    return false;
                terrain = std::move(ground);
            }
            else if (kind == kGroundGrid)
            {
                // A grid that fails to load is dropped, as a terrain is.
                auto grid = std::make_unique<GridRegion>(region);
                if (!grid->Load(chunk))
                    return false;
                gridRegion = std::move(grid);
            }
            break;
        }
        case kChunkWater:
            // NewWater takes its extent from the ground loaded so far, which is present because
            // SaveToMemory writes the ground chunk ahead of the water chunk.
            NewWater()->Load(chunk);
            break;
        case kChunkPathMesh:
            pathMesh.SetWorld(region != nullptr ? region->GetWorld() : nullptr);
            // A path mesh that fails is logged and does not fail the load. With no mesh held,
            // post-load can build one from the terrain.
            if (!pathMesh.Load(chunk))
                LogLine(2, "Error loading path mesh");
            break;
        case kChunkSectorLayers:
            sectorLayers.Load(chunk);
            break;
        default:
            break;
        }
    }

    const ABBox box = GetBoundingBox();
    const float hx = box.halfExtents.x, hz = box.halfExtents.z;
    // A file without layers gets them sized from the bounding box, one cell for each unit: half
    // extents of 64 by 32 give 128 by 64. The clamp to 0 keeps a negative extent from being
    // converted to unsigned.
    if (!sectorLayers.IsInitialized())
        sectorLayers.Initialize(static_cast<uint32_t>(std::max(0.0f, std::trunc(2.0f * hx))),
                                static_cast<uint32_t>(std::max(0.0f, std::trunc(2.0f * hz))));
    // The space is centred on the half extents, with the ground's corner at 0, and made square by
    // the longer side. For half extents of 64 by 32 the centre is (64, 32) and the half size 64,
    // covering x from 0 to 128 and z from -32 to 96.
    MakeSpace(hx, hz, std::max(hx, hz), std::max(hx, hz));
    if (region != nullptr && region->GetWorld() != nullptr)
        region->GetWorld()->UpdateRegionBoundingBox(this);

    // One slot for each entity record, null where none was created. The entity data below refers
    // to entities by this position.
    std::vector<Entity*> slots;
    if (entities.seen)
    {
        BinaryReader list(bytes + entities.offset, entities.length);
        ReadEntityList(list, version, restoring, slots);
    }
    if (entityData.seen)
    {
        BinaryReader records(bytes + entityData.offset, entityData.length);
        while (records.GetRemaining() >= 8)
        {
            const uint32_t index = records.ReadUInt32();
            const uint32_t n = records.ReadUInt32();
            // Each record is an index, a length and that many bytes. A length past the end stops
            // the reading, and the entities after it keep what their object data gave them.
            if (!records.CanRead(n))
                break;
            BinaryReader own = records.ReadSubReader(n);
            // Data for a skipped or dropped entity is passed over. Its bytes were already taken by
            // the sub-reader, so the next record still starts in the right place.
            if (index < slots.size() && slots[index] != nullptr)
                slots[index]->Read(own);
        }
    }

    if (Terrain* editable = GetEditableTerrain())
    {
        editable->SetImpassableData(&impassable);
        if (IsEditorMode())
            editable->ProcessDirtyRects();
    }
    sectorLayers.SetHeightCallbacks(terrain.get(), gridRegion.get());
    loaded = true;
    return true;
}

void Level::ReadEntityList(BinaryReader& reader, uint8_t version, bool restoring, std::vector<Entity*>& slots)
{
    // The chunk starts with a table of record names, and each entity gives an index into it. After
    // that come its coordinates and, from version 12, a flag word followed by a unique id when the
    // flag is not 0.
    StringTable names;
    names.Read(reader);
    const uint32_t count = reader.ReadUInt32();
    const bool server = gEngine != nullptr && gEngine->IsNetworkServer();
    const bool client = gEngine != nullptr && gEngine->IsNetworkClient();
    const bool editor = IsEditorMode();
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i)
    {
        const uint32_t nameIndex = reader.ReadUInt32();
        const Coords coords = reader.ReadCoords();
        bool hasId = false;
        UniqueId id;
        if (version >= 12)
        {
            hasId = reader.ReadUInt32() != 0;
            if (hasId)
                id = reader.ReadUniqueId();
        }
        if (reader.Failed())
            break;
        // A name index outside the table names no record.
        const char* name = names.GetString(static_cast<int>(nameIndex));
        const std::string recordName = name != nullptr ? name : "";
        if (!RowsFinite(coords))
        {
            LogLine(1, "Entity '%s' has non-finite coords, skipping", recordName.c_str());
            // The null slot keeps the positions aligned: if the second of three entities is
            // skipped, the third must still be at index 2 for its entity data to find it.
            slots.push_back(nullptr);
            continue;
        }
        Entity* entity = recordName.empty() ? nullptr : Objects().CreateObjectFromFile<Entity>(recordName, 0, false);
        bool placeholder = false;
        // In the editor an entity whose record cannot be created is shown as a billboard instead.
        // It carries the missing record's name, so saving the level writes that name back and the
        // entity is not lost.
        if (entity == nullptr && editor)
        {
            if (auto* billboard = DynamicCast<Billboard>(Objects().CreateObjectFromClassName("Billboard")))
            {
                billboard->SetObjectName(recordName);
                billboard->SetTexture(kMissingRecordTexture);
                billboard->SetOffsetFromOrigin(Vec3(0.0f, 1.5f, 0.0f));
                entity = billboard;
                placeholder = true;
            }
        }
        if (entity != nullptr)
        {
            // Entities whose state is saved are dropped when a level is being restored, as
            // RestoreState creates them from the saved state and they would otherwise exist twice.
            // A client drops those the server will spawn, restoring or not. The editor, outside a
            // network game, drops nothing.
            bool drop = false;
            if (server)
                drop = restoring && entity->ShouldSaveState();
            else if (client)
                drop = entity->ShouldServerSpawn();
            else
                drop = !editor && restoring && entity->ShouldSaveState();
            if (drop)
            {
                Objects().DestroyObjectEx(entity, __FILE__, __LINE__);
                entity = nullptr;
            }
        }
        if (entity != nullptr)
        {
            // The id and coordinates are set before the object data is loaded, and the bounding
            // box is brought up to date after it, ahead of the insertion into the space. A
            // placeholder has no record to load data from.
            if (hasId)
                entity->SetUniqueID(id);
            SetEntityCoords(*entity, coords);
            if (!placeholder)
                Objects().LoadObjectData(entity);
            entity->UpdateBoundingBox();
            // The space exists by now, since Load makes it before calling here. OnAddToLevel is
            // not called yet; that waits for the post-load steps.
            space->Insert(*entity);
            ++entityCount;
        }
        slots.push_back(entity);
        // Only a loading thread sleeps between entities, which leaves time to the other threads.
        // The cost grows with the number of records, and a load on any other thread does not pay
        // it.
        if (IsLoadingThread())
        {
            TraceEngineCall("Level::PauseAfterEntity");
            ThreadSleep(1);
        }
    }
}

std::vector<uint8_t> Level::SaveToMemory(bool runTimeFormat)
{
    // The order of this list ties two chunks together: the entity data refers to an entity by its
    // position here. The list must therefore be taken once and not changed before both are
    // written.
    std::vector<Entity*> all;
    GetEntities(all, EntityListAll);
    StringTable names;
    for (Entity* entity : all)
        names.AddString(entity->GetObjectName());

    BinaryWriter writer(1024u);
    writer.WriteBytes("LVL", 3);
    writer.WriteUInt8(kVersion);
    // BeginChunk and EndChunk have to be paired around each body, since Load finds the next chunk
    // by the length in the header.
    writer.BeginChunk(kChunkEntities);
    names.Write(writer);
    writer.WriteUInt32(static_cast<uint32_t>(all.size()));
    for (Entity* entity : all)
    {
        writer.WriteUInt32(static_cast<uint32_t>(names.GetIndex(std::string(entity->GetObjectName()))));
        writer.WriteCoords(entity->GetCoords().GetRegionCoords());
        writer.WriteUInt32(entity->HasUniqueID() ? 1 : 0);
        if (entity->HasUniqueID())
            writer.WriteUniqueId(entity->GetUniqueID());
    }
    writer.EndChunk();

    writer.BeginChunk(kChunkEntityData);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        BinaryWriter own(1024u);
        all[i]->Write(own);
        // An entity that writes nothing gets no record, so the indices can have gaps: if only the
        // first and fourth of four entities write data, the records carry 0 and 3.
        if (own.GetSize() == 0)
            continue;
        writer.WriteUInt32(static_cast<uint32_t>(i));
        writer.WriteUInt32(own.GetSize());
        writer.WriteBytes(own.GetBuffer(), own.GetSize());
    }
    writer.EndChunk();

    // The chunk is written even when there is no ground to put in it. Load takes its length of 0
    // to mean that there is none.
    writer.BeginChunk(kChunkGround);
    if (Terrain* editable = GetEditableTerrain())
    {
        // The kind word decides which class Load creates, so it has to agree with the format
        // written after it: the run-time kind is read back as TerrainRT, the other as Terrain.
        writer.WriteUInt32(runTimeFormat ? kGroundRunTimeTerrain : kGroundTerrain);
        if (runTimeFormat)
            editable->SaveRunTimeFormat(writer);
        else
            editable->Save(writer);
    }
    else if (gridRegion)
    {
        writer.WriteUInt32(kGroundGrid);
        gridRegion->Save(writer);
    }
    writer.EndChunk();

    if (water)
    {
        writer.BeginChunk(kChunkWater);
        water->Save(writer);
        writer.EndChunk();
    }
    if (pathMesh.HasMesh())
    {
        writer.BeginChunk(kChunkPathMesh);
        pathMesh.Save(writer);
        writer.EndChunk();
    }
    // The layers are written a byte at a time: sized ahead, their writer
    // does not grow by small steps.
    const uint64_t layerBytes = static_cast<uint64_t>(SectorLayers::kLayerCount) * sectorLayers.GetWidth() *
                                    sectorLayers.GetHeight() + 4096;
    BinaryWriter layers(static_cast<uint32_t>(std::min<uint64_t>(layerBytes, 0x40000000)));
    sectorLayers.Save(layers);
    writer.BeginChunk(kChunkSectorLayers);
    if (layers.GetSize() != 0)
        writer.WriteBytes(layers.GetBuffer(), layers.GetSize());
    writer.EndChunk();
    // An empty result stands for a failed write, and Save treats it so. A valid level is never
    // empty, as it has at least the four header bytes.
    return writer.IsValid() ? writer.GetBytes() : std::vector<uint8_t>();
}

bool Level::Save(const std::string& path, bool runTimeFormat)
{
    const std::vector<uint8_t> bytes = SaveToMemory(runTimeFormat);
    if (bytes.empty())
        return false;
    FileSystem* fileSystem = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
    if (fileSystem == nullptr)
    {
        BinaryWriter out(path);
        out.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return out.Close();
    }
    File* file = fileSystem->OpenFile(path.c_str(), FileMode::Write);
    if (file == nullptr)
        return false;
    // A write that fails is a failed save, not only an open that fails.
    const bool written = file->Write(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    fileSystem->CloseFile(file);
    return written;
}

bool Level::SaveState(BinaryWriter* writer)
{
    if (writer == nullptr)
        return false;
    std::vector<Entity*> all;
    GetEntities(all, EntityListAll);
    writer->BeginChunk(kChunkEntities);
    for (Entity* entity : all)
    {
        // Only entities that save their state are written. They are the same ones a restoring load
        // leaves out of the level on a server or in a single game.
        if (!entity->ShouldSaveState())
            continue;
        writer->WriteString(entity->GetObjectName());
        writer->WriteUInt32(entity->GetObjectId());
        writer->WriteCoords(entity->GetCoords().GetRegionCoords());
        writer->WriteUInt32(entity->HasUniqueID() ? 1 : 0);
        if (entity->HasUniqueID())
            writer->WriteUniqueId(entity->GetUniqueID());
        // No length is stored ahead of the state bytes. RestoreState of the entity has to read
        // exactly what SaveState wrote, or every record after it is read from the wrong place.
        entity->SaveState(*writer);
    }
    writer->EndChunk();
    return true;
}

bool Level::RestoreState(const void* data, uint32_t size)
{
    if (data == nullptr)
        return false;
    // Walks the chunks and uses only the entities chunk; others are skipped by their length. Each
    // record gives a name, object id, coordinates and optional unique id, then the entity's own
    // state, which the entity reads from the same reader.
    BinaryReader file(data, size);
    while (file.GetRemaining() >= 8)
    {
        const uint32_t id = file.ReadUInt32();
        const uint32_t length = file.ReadUInt32();
        if (length > file.GetRemaining())
            break;
        BinaryReader chunk = file.ReadSubReader(length);
        if (id != kChunkEntities)
            continue;
        while (!chunk.IsAtEnd() && !chunk.Failed())
        {
            std::string name;
            const uint32_t nameLength = chunk.ReadUInt32();
            // A length over the limit or past the end leaves the name empty. The restore then ends
            // with false below, because no entity can be created without a name.
            if (nameLength <= kMaxStateNameLength && chunk.CanRead(nameLength))
            {
                name.assign(reinterpret_cast<const char*>(chunk.GetCurrent()), nameLength);
                chunk.Skip(nameLength);
            }
            const uint32_t objectId = chunk.ReadUInt32();
            const Coords coords = chunk.ReadCoords();
            const bool hasId = chunk.ReadUInt32() != 0;
            UniqueId uniqueId;
            if (hasId)
                uniqueId = chunk.ReadUniqueId();
            if (chunk.Failed())
                return false;
            // The saved object id is passed on here, where loading a level passes 0. A failure
            // cannot be skipped over, since the length of the entity's state is unknown, so the
            // whole restore stops.
            Entity* entity = name.empty() ? nullptr : Objects().CreateObjectFromFile<Entity>(name, objectId, false);
            if (entity == nullptr)
            {
                LogLine(1, "Failed to create entity '%s' while restoring level state", name.c_str());
                return false;
            }
            entity->SetRestored(true);
            if (hasId)
                entity->SetUniqueID(uniqueId);
            Objects().LoadObjectData(entity);

            Entity* existing = nullptr;
            if (entity->UseExistingObjectForRestore())
            {
                // The new entity was created under the same name, so the lookup by hash can return
                // the new entity itself. In that case the full object list is searched for another
                // object with an equal name that is also an Entity.
                existing = DynamicCast<Entity>(Objects().GetObjectByNameHash(entity->GetObjectNameHash()));
                if (existing == entity)
                {
                    existing = nullptr;
                    std::vector<Object*> objects;
                    Objects().GetObjectList(objects);
                    for (Object* object : objects)
                        if (object != entity && std::strcmp(object->GetObjectName(), entity->GetObjectName()) == 0)
                            if ((existing = DynamicCast<Entity>(object)) != nullptr)
                                break;
                }
            }
            if (existing != nullptr)
            {
                // The new entity was needed only to ask how it restores and to find its
                // counterpart. It is destroyed, and the existing one reads the state instead,
                // which also moves the reader on to the next record.
                Objects().DestroyObjectEx(entity, __FILE__, __LINE__);
                existing->RestoreState(chunk);
                SetEntityCoords(*existing, coords);
                existing->UpdateBoundingBox();
                // The existing entity may be outside this level's space, and only a space that
                // holds it may update it.
                if (space && existing->GetSpaceNode() != nullptr && HasEntity(existing))
                    space->Update(*existing);
                continue;
            }
            // Without an existing object the new one is added as any other,
            // so that its state bytes are read and nothing is left unowned.
            SetEntityCoords(*entity, coords);
            entity->UpdateBoundingBox();
            if (space)
            {
                space->Insert(*entity);
                ++entityCount;
            }
            entity->RestoreState(chunk);
            // Restoring the state can change the entity's size, so its box is computed again and
            // its place in the space refreshed. The insertion above used the box it had before.
            entity->UpdateBoundingBox();
            if (space)
                space->Update(*entity);
        }
    }
    return true;
}

bool Level::LoadRenderData()
{
    // The flag makes repeated calls cheap and is cleared by the last unload step, so a level
    // loaded again loads its render data again.
    if (!renderDataLoaded)
    {
        if (terrain)
            terrain->LoadRenderData();
        renderDataLoaded = true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Post-load and unload

void Level::RunPostLoadStep(unsigned step)
{
    // The steps depend on their order: the path mesh is registered and the grid finished before
    // the entities hear that they are in the level. The last step sets the flag that turns later
    // PostLoad calls into no-ops.
    switch (step)
    {
    case 0:
        // A shipped level whose file has no path mesh gets one from its ground
        // now, or nothing could walk on it; the build registers it.
        if (!pathMesh.HasMesh() && terrain && !IsEditorMode() && region != nullptr && region->GetWorld() != nullptr)
            CreatePathMesh();
        if (pathMesh.HasMesh())
            PathFinder::Get()->AddMesh(&pathMesh);
        break;
    case 1:
        if (gridRegion)
            gridRegion->PostLoad();
        break;
    case 2: {
        std::vector<Entity*> all;
        GetEntities(all, EntityListAll);
        for (Entity* entity : all)
            entity->OnAddToLevel(this);
        break;
    }
    case 3:
        if (IsEditorMode())
            if (Terrain* editable = GetEditableTerrain())
                editable->ProcessDirtyRects();
        break;
    case 4:
        postLoadCalled = true;
        postLoadInProgress = false;
        break;
    default:
        break;
    }
}

bool Level::PostLoad(bool stepWise)
{
    if (postLoadCalled)
        return true;
    if (!postLoadInProgress)
    {
        postLoadInProgress = true;
        postLoadStep = 0;
    }
    // Stepwise, each call runs one step and returns true once the level is finished: five calls on
    // a fresh level give false four times, then true. The counter moves on before the result is
    // returned, so no step runs twice.
    if (stepWise)
    {
        RunPostLoadStep(postLoadStep++);
        return postLoadCalled;
    }
    // Continues where stepwise calls stopped. After two of them, steps 2, 3 and 4 are run here.
    for (unsigned step = postLoadStep; step < static_cast<unsigned>(kPostLoadSteps); ++step)
        RunPostLoadStep(step);
    return true;
}

bool Level::RunUnloadStep(int step)
{
    // Returns true when a step is complete and the next may begin. Entities go first, because
    // destroying them needs the space that step 2 deletes.
    switch (step)
    {
    case 0:
        // Repeated while entities remain, at most 8 a step.
        return DestroyAllEntities(kEntitiesPerUnloadStep);
    case 1:
        // The path finder was given the address of this mesh in post-load, so it has to let go of
        // it before the mesh is cleared.
        PathFinder::Get()->RemoveMesh(&pathMesh);
        pathMesh.Clear();
        return true;
    case 2:
        space.reset();
        gridRegion.reset();
        terrain.reset();
        water.reset();
        // Clearing this flag is what ends the unload: both modes of Unload test it. With the
        // render and post-load flags reset as well, the level can go through the whole cycle
        // again.
        loaded = false;
        renderDataLoaded = false;
        entityCount = 0;
        unloading = false;
        // A level loaded again is finished again.
        postLoadCalled = false;
        postLoadInProgress = false;
        return true;
    default:
        return true;
    }
}

bool Level::Unload(bool stepWise)
{
    if (!loaded)
        return true;
    if (!unloading)
    {
        unloading = true;
        unloadStep = 0;
    }
    // One call runs one step, or one batch of entities. With 20 entities and batches of 8, the
    // first three calls destroy 8, 8 and 4, the fourth finds none left, the fifth drops the path
    // mesh and the sixth returns true.
    if (stepWise)
    {
        if (RunUnloadStep(unloadStep))
            ++unloadStep;
        return !loaded;
    }
    int step = unloadStep;
    // A step that returns false is repeated, so the entity step loops until nothing is left. A
    // stepwise unload that is under way is finished from its current step.
    while (loaded && step < kUnloadSteps)
        if (RunUnloadStep(step))
            ++step;
    return true;
}

bool Level::DestroyAllEntities(int limit)
{
    std::vector<Entity*> all;
    GetEntities(all, EntityListAll);
    // A negative limit means all entities. They are gathered afresh on each call, so a batch
    // starts with whatever the previous one left.
    const std::size_t count = limit >= 0 ? std::min(static_cast<std::size_t>(limit), all.size()) : all.size();
    NetworkEntityList* clients = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    PhysicsEngine* physics = gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr;
    for (std::size_t i = 0; i < count; ++i)
    {
        Entity* entity = all[i];
        if (clients != nullptr && clients->DoesEntityExistOnAnyClient(entity))
        {
            LogLine(1, "Level destroying entity on client list: '%s' (%i)", entity->GetObjectName(),
                    static_cast<int>(entity->GetObjectId()));
            clients->RemoveEntityFromAllClients(entity);
        }
        // The entity is told while it still has its coordinates and its place in the space. After
        // that it is taken out of each list and system that could still reach it, and destroyed
        // last.
        entity->OnRemoveFromLevel(this);
        space->Remove(*entity);
        --entityCount;
        // No pointer to a destroyed entity stays in the network list.
        RemoveEntityFromNetworkList(entity);
        entity->SetCoords(WorldCoords());
        if (physics != nullptr)
            physics->RemoveEntityFromSimulation(entity);
        Objects().DestroyObjectEx(entity, __FILE__, __LINE__);
    }
    // With a limit, true comes only from a call that found nothing, so one more call follows the
    // last batch. Without a limit one call does everything and returns true.
    return !(limit >= 0 && count > 0);
}

// ---------------------------------------------------------------------------------------------
// Entities

void Level::SetEntityCoords(Entity& entity, const Coords& coords)
{
    entity.SetCoords(WorldCoords(region, coords));
}

void Level::MakeSpace(float x, float z, float hx, float hz)
{
    space = std::make_unique<EntitySpace>(x, z, hx, hz);
}

bool Level::AddEntity(Entity* entity, const Coords& coords)
{
    if (entity == nullptr)
        return false;
    // A level that has neither been loaded nor created gets a small space around the origin, so an
    // entity can be added to it.
    if (!space)
        MakeSpace(0.0f, 0.0f, 1.0f, 1.0f);
    SetEntityCoords(*entity, coords);
    entity->UpdateBoundingBox();
    space->Insert(*entity);
    ++entityCount;
    // The hook runs at once here, while entities read from a file get it in post-load step 2.
    entity->OnAddToLevel(this);
    return true;
}

void Level::RemoveEntity(Entity* entity)
{
    if (entity == nullptr)
        return;
    // The hook runs while the entity still has its coordinates in this level. The entity is not
    // destroyed: it leaves with default coordinates and remains the object manager's.
    entity->OnRemoveFromLevel(this);
    if (space && HasEntity(entity))
        space->Remove(*entity);
    --entityCount;
    entity->SetCoords(WorldCoords());
}

void Level::MoveEntity(Entity* entity, const Coords& coords)
{
    if (entity == nullptr)
        return;
    SetEntityCoords(*entity, coords);
    MoveEntity(entity);
}

void Level::MoveEntity(Entity* entity)
{
    if (entity == nullptr)
        return;
    // The box has to be current before the space is updated, as the space places entities by it.
    // Code that sets an entity's coordinates directly can call this overload to catch up.
    entity->UpdateBoundingBox();
    if (space && HasEntity(entity))
        space->Update(*entity);
    entity->OnMoveInLevel(this);
}

bool Level::HasEntity(const Entity* entity) const
{
    if (entity == nullptr || !space || entity->GetSpaceNode() == nullptr)
        return false;
    // Climbs from the entity's node to the root and compares that root with this level's. An
    // entity in another level ends at another root, so the answer costs the depth of the tree
    // rather than a search of it.
    const SpaceNode<Entity>* node = entity->GetSpaceNode();
    while (node->parent != nullptr)
        node = node->parent;
    return node == &space->GetRoot();
}

void Level::AddEntityToNetworkList(Entity* entity)
{
    if (entity == nullptr)
        return;
    // The list holds an entity at most once, which is why RemoveEntityFromNetworkList can stop at
    // the first match. Player records are logged in both cases, added or already listed.
    const bool listed = IsInNetworkList(entity);
    if (IsPlayerRecord(entity->GetObjectName()))
        LogLine(2, listed ? "Level: Player %d added to NetworkUpdateList more than once!."
                          : "Level: Player %d added to NetworkUpdateList.",
                static_cast<int>(entity->GetObjectId()));
    if (!listed)
        networkList.push_back(entity);
}

void Level::RemoveEntityFromNetworkList(Entity* entity)
{
    const auto found = std::find(networkList.begin(), networkList.end(), entity);
    if (found != networkList.end())
        networkList.erase(found);
}

bool Level::IsInNetworkList(const Entity* entity) const
{
    return std::find(networkList.begin(), networkList.end(), entity) != networkList.end();
}

// ---------------------------------------------------------------------------------------------
// Creation

void Level::NewSpace(const Vec2& halfSize)
{
    // Unlike the ground-based levels, this space is centred on the origin: a half size of 50
    // covers -50 to 50.
    MakeSpace(0.0f, 0.0f, halfSize.x, halfSize.y);
    loaded = true;
    renderDataLoaded = true;
}

void Level::NewTerrain(uint32_t numX, uint32_t numY)
{
    // The unload has to come before anything is made, since its last step deletes the space,
    // ground and water and clears the flags set below.
    if (loaded)
        Unload(false);
    const float half = 0.5f * static_cast<float>(std::max(numX, numY));
    MakeSpace(0.5f * static_cast<float>(numX), 0.5f * static_cast<float>(numY), half, half);
    // The level counts samples, the terrain cells.
    auto ground = std::make_unique<Terrain>(region);
    // 129 by 65 samples make 128 by 64 cells, and the layers get the same size. The tests for 0
    // come first because 0 - 1 would wrap round to a huge unsigned count.
    if (numX > 0 && numY > 0 && ground->New(numX - 1, numY - 1))
        terrain = std::move(ground);
    sectorLayers.Initialize(numX > 0 ? numX - 1 : 0, numY > 0 ? numY - 1 : 0);
    loaded = true;
    renderDataLoaded = true;
    postLoadCalled = true;
}

void Level::NewGrid(int x, int y, int z)
{
    if (loaded)
        Unload(false);
    gridRegion = std::make_unique<GridRegion>(region);
    gridRegion->Resize(x, y, z);
    // Sizes are read back from the grid after Resize. With 10 by 6 cells spaced 4 apart the ground
    // is 40 by 24, the layers match it, and the space is centred on (20, 12) with a half size of
    // 20.
    const Vec3 spacing = gridRegion->GetCellSpacing();
    const float width = static_cast<float>(gridRegion->GetXNumCells()) * spacing.x;
    const float depth = static_cast<float>(gridRegion->GetZNumCells()) * spacing.z;
    sectorLayers.Initialize(static_cast<uint32_t>(std::trunc(width)), static_cast<uint32_t>(std::trunc(depth)));
    const float half = 0.5f * std::max(width, depth);
    MakeSpace(0.5f * width, 0.5f * depth, half, half);
    loaded = true;
    renderDataLoaded = true;
    postLoadCalled = true;
}

Water* Level::NewWater()
{
    // Any earlier water is replaced. The new water takes its size from the terrain if there is
    // one, else from the grid, else it is 0 by 0, so the ground should be in place before this is
    // called.
    water = std::make_unique<Water>(region);
    auto extent = [](uint32_t samples) { return samples > 0 ? samples - 1 : 0u; };
    auto span = [](float halfExtent) {
        const float whole = std::trunc(2.0f * halfExtent);
        // Converting a float outside the unsigned range is undefined, so only values above 0 and
        // below the bound are converted. NaN fails both comparisons and also gives 0.
        return whole > 0.0f && whole < 4294967040.0f ? static_cast<unsigned>(whole) : 0u;
    };
    if (terrain)
        water->Initialize(extent(terrain->GetNumXSamples()), extent(terrain->GetNumYSamples()), terrain.get(),
                          gridRegion.get());
    else if (gridRegion)
    {
        const ABBox box = gridRegion->GetBoundingBox();
        water->Initialize(span(box.halfExtents.x), span(box.halfExtents.z), nullptr, gridRegion.get());
    }
    else
        water->Initialize(0, 0, nullptr, nullptr);
    return water.get();
}

void Level::ResizeGrid(int x, int y, int z)
{
    if (!gridRegion)
        return;
    // The old floor count is read before Resize overwrites it; the rise of the entities depends on
    // the difference.
    const int oldY = gridRegion->GetYNumCells();
    gridRegion->Resize(x, y, z);
    if (region != nullptr)
        region->UpdateBoundingBox();
    const Vec3 spacing = gridRegion->GetCellSpacing();
    if (gridRegion->GetYNumCells() > oldY)
    {
        // When floors are added, entities are lifted by the added height: going from 2 to 5 floors
        // with a spacing of 4 lifts them by 12. The amount is cut to whole units, so one floor of
        // 2.5 lifts by 2. Fewer floors move nothing.
        const float rise = std::trunc(static_cast<float>(gridRegion->GetYNumCells() - oldY) * spacing.y);
        std::vector<Entity*> all;
        GetEntities(all, EntityListAll);
        for (Entity* entity : all)
        {
            Coords coords = entity->GetCoords().GetRegionCoords();
            coords.origin.y += rise;
            // Within this level's own region: a move in the level.
            MoveEntity(entity, coords);
        }
    }
    // The layers cover the ground plane, X by Z, as everywhere else they are
    // sized; the floor count has no part in it.
    sectorLayers.Destroy();
    sectorLayers.Initialize(static_cast<uint32_t>(std::trunc(static_cast<float>(x) * spacing.x)),
                            static_cast<uint32_t>(std::trunc(static_cast<float>(z) * spacing.z)));
}

void Level::ResizeSectorLayers()
{
    uint32_t width = 0, height = 0;
    if (terrain)
    {
        width = terrain->GetNumXSamples() > 0 ? terrain->GetNumXSamples() - 1 : 0;
        height = terrain->GetNumYSamples() > 0 ? terrain->GetNumYSamples() - 1 : 0;
    }
    else if (gridRegion)
    {
        const Vec3 spacing = gridRegion->GetCellSpacing();
        width = static_cast<uint32_t>(std::trunc(static_cast<float>(gridRegion->GetXNumCells()) * spacing.x));
        height = static_cast<uint32_t>(std::trunc(static_cast<float>(gridRegion->GetZNumCells()) * spacing.z));
    }
    else
        return;
    // Layers that already have the right size are left alone, so their contents survive a call
    // that changes nothing. A new size, or layers not yet set up, initializes them.
    if (sectorLayers.GetWidth() != width || sectorLayers.GetHeight() != height || !sectorLayers.IsInitialized())
        sectorLayers.Initialize(width, height);
}

// ---------------------------------------------------------------------------------------------
// Geometry

ABBox Level::GetBoundingBox() const
{
    if (terrain)
    {
        ABBox box = terrain->GetBoundingBox();
        // This is a half extent, so the box grows by 30 both upward and downward: a half height of
        // 10 becomes 40. Load uses only x and z of this box for the layers and the space.
        box.halfExtents.y += 30.0f;
        return box;
    }
    if (gridRegion)
        return gridRegion->GetBoundingBox();
    if (space)
        return space->GetRoot().GetBox();
    // The fallback also sizes a first load without ground: Load then makes layers of 200 by 200
    // and a space centred on (100, 100) with a half size of 100.
    return ABBox(Vec3(), Vec3(100.0f, 100.0f, 100.0f));
}

float Level::GetGroundHeight(float x, float z) const
{
    if (terrain)
        return terrain->GetHeightInterpolated(x, z);
    if (gridRegion)
        return gridRegion->GetGroundHeight(x, z);
    return 0.0f;
}

void Level::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface skipped, bool groundOnly,
                            const Entity* ignored) const
{
    // The hit passed in acts as a limit: only something strictly nearer replaces it. The caller
    // can chain calls over several levels and keep the nearest result, and has to start with a
    // distance that stands for no hit.
    auto keepNearer = [&](const Intersection& candidate) {
        if (candidate.distance < hit.distance)
            hit = candidate;
    };
    Intersection ground;
    if (terrain)
        terrain->GetIntersection(ray, ground, skipped);
    else if (gridRegion)
        gridRegion->GetIntersection(ray, ground, skipped);
    keepNearer(ground);
    if (!groundOnly && space)
    {
        float distance = kNoHitDistance;
        Intersection best;
        // Pick compares distances only, so the callback also keeps the full intersection of the
        // nearest entity. The ignored entity returns the distance of an untouched intersection,
        // which counts as a miss.
        space->Pick(
            ray,
            [&](Entity& entity, const Ray& r) {
                Intersection own;
                if (&entity == ignored)
                    return own.distance;
                entity.GetIntersection(r, own, skipped);
                if (own.distance < best.distance)
                    best = own;
                return own.distance;
            },
            distance);
        keepNearer(best);
    }
    // Water is tested even when only the ground is asked for; that option leaves out just the
    // entities.
    if (water)
    {
        Intersection wet;
        water->GetIntersection(ray, wet, skipped);
        keepNearer(wet);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

void Level::ApplyListType(std::vector<Entity*>& out, std::size_t start, EntityListType type)
{
    if (type == EntityListInitialized)
    {
        // The removal starts at the entries this query appended and keeps the order of those that
        // stay.
        out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                                 [](const Entity* e) { return !e->HasDoneInitialUpdate(); }),
                  out.end());
    }
    else if (type == EntityListInitializedInLevel)
    {
        std::vector<Entity*> kept;
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i]->HasDoneInitialUpdate() && out[i]->GetIsPartOfLevel())
                kept.push_back(out[i]);
        out = std::move(kept);
    }
}

void Level::GetEntities(std::vector<Entity*>& out, EntityListType type) const
{
    // The size before the query marks where its own results begin, because the space appends to
    // the caller's list. The other list queries do the same.
    const std::size_t start = out.size();
    if (space)
        space->GetAll(out);
    ApplyListType(out, start, type);
}

void Level::GetEntities(std::vector<Entity*>& out, const FilterFunction& filter, EntityListType type) const
{
    const std::size_t start = out.size();
    if (space)
        space->GetIf(out, [&](const Entity& entity) { return filter(&entity); });
    ApplyListType(out, start, type);
}

void Level::GetEntitiesInBox(std::vector<Entity*>& out, const ABBox& box, bool alternate, EntityListType type) const
{
    const std::size_t start = out.size();
    if (space)
        space->GetInBox(out, box, alternate);
    ApplyListType(out, start, type);
}

void Level::GetEntitiesInSphere(std::vector<Entity*>& out, const Sphere& sphere, bool alternate,
                                EntityListType type) const
{
    const std::size_t start = out.size();
    if (space)
        space->GetInSphere(out, sphere, alternate);
    ApplyListType(out, start, type);
}

void Level::GetEntitiesInFrustum(std::vector<Entity*>& out, const Frustum* frustums, unsigned count, bool alternate,
                                 bool /*unused*/, bool precise) const
{
    if (space)
        space->GetInFrustums(out, frustums, count, alternate, precise, nullptr);
}

Entity* Level::PickEntity(const Ray& ray) const
{
    // A level that is not marked loaded gives no picks, even if its space already holds entities.
    if (!loaded || !space)
        return nullptr;
    float distance = kNoHitDistance;
    return space->Pick(
        ray,
        [](Entity& entity, const Ray& r) {
            Intersection hit;
            entity.GetIntersection(r, hit, PhysicsSurface::None);
            return hit.distance;
        },
        distance);
}

Entity* Level::PickEntity(const Ray& ray, const FilterFunction& filter) const
{
    if (!loaded || !space)
        return nullptr;
    std::vector<Entity*> all;
    space->GetAll(all);
    Entity* best = nullptr;
    float bestDistance = kNoHitDistance;
    // The filter has to decide before an entity can count as the nearest, so all entities are
    // tried instead of using the Pick of the space. An entity hit behind a rejected one can thus
    // be returned. At equal distances the first one found stays.
    for (Entity* entity : all)
    {
        if (!filter(entity))
            continue;
        Intersection hit;
        entity->GetIntersection(ray, hit, PhysicsSurface::None);
        if (hit.distance < bestDistance)
        {
            bestDistance = hit.distance;
            best = entity;
        }
    }
    return best;
}

void Level::PickEntities(const Ray& ray, std::vector<Entity*>& out, bool alternate) const
{
    GetAllIntersections(ray, out, alternate, kNoHitDistance);
}

void Level::GetAllIntersections(const Ray& ray, std::vector<Entity*>& out, bool alternate, float maxDistance) const
{
    if (!loaded || !space)
        return;
    space->GetAllHits(
        out, ray,
        [](Entity& entity, const Ray& r) {
            Intersection hit;
            entity.GetIntersection(r, hit, PhysicsSurface::None);
            return hit.distance;
        },
        maxDistance, alternate);
}

// ---------------------------------------------------------------------------------------------
// Per frame

void Level::UpdateEntity(Entity& entity, int elapsedMs)
{
    const Vec3 before = entity.GetRegionBoundingBox(false).halfExtents;
    entity.Update(elapsedMs);
    const Vec3 after = entity.GetRegionBoundingBox(false).halfExtents;
    // A change of more than 1 in a half extent refreshes the entity's place: from 2 to 3.5 does,
    // from 2 to 2.8 does not. Only size is compared here; movement goes through MoveEntity.
    if (entity.IsInSpace() &&
        (std::abs(after.x - before.x) > 1.0f || std::abs(after.y - before.y) > 1.0f ||
         std::abs(after.z - before.z) > 1.0f))
    {
        // The update may have taken the entity into another region, so the level is asked for
        // again afterwards. HasEntity then makes sure that the space being updated really holds
        // it.
        Region* own = entity.GetRegion();
        Level* level = own != nullptr ? own->GetLevel(false) : nullptr;
        if (level == nullptr && HasEntity(&entity))
            level = this;
        if (level != nullptr && level->space && level->HasEntity(&entity))
            level->space->Update(entity);
    }
}

void Level::Update(const Frustum* frustums, unsigned count, int elapsedMs)
{
    if (terrain)
        terrain->Update(frustums, count, elapsedMs);
    if (gridRegion)
        gridRegion->Update(frustums, count, elapsedMs);
    if (water)
        water->Update(elapsedMs);
    if (elapsedMs >= 1 && space && frustums != nullptr)
    {
        // At most 16 frustums are used. Each is widened, so entities just outside the view are
        // updated as well.
        const unsigned used = std::min(count, 16u);
        std::vector<Frustum> inflated;
        inflated.reserve(used);
        for (unsigned i = 0; i < used; ++i)
            inflated.push_back(frustums[i].Offset(Engine::GetEntityUpdateInflation()));
        // The scratch list is shared with PreLoad and AddToScene, and each of them clears it when
        // done. It keeps its memory between frames, but the three must not run inside one another.
        space->GetInFrustums(scratch, inflated.data(), used, false, false, nullptr);
        const bool client = gEngine != nullptr && gEngine->IsNetworkClient();
        std::vector<Entity*> serverSpawned;
        for (Entity* entity : scratch)
        {
            if (!entity->IsInWorld())
                continue;
            // On a client, entities spawned by the server are only activated here. Their update
            // comes from the network list below, so they are not updated twice in one frame.
            if (client && entity->ShouldServerSpawn())
            {
                entity->Activate(true);
                serverSpawned.push_back(entity);
            }
            else
                UpdateEntity(*entity, elapsedMs);
        }
        if (client)
        {
            // The loop runs over a copy, because an update may add entities to the network list or
            // remove them, which would invalidate the iteration.
            for (Entity* entity : std::vector<Entity*>(networkList))
                if (entity->IsActivated())
                    UpdateEntity(*entity, elapsedMs);
            NetworkControllerBase* controller = gEngine->GetNetworkController();
            const uint32_t counter = controller != nullptr ? controller->GetFrustumUpdateCount() : 0;
            // Entities are deactivated only after the controller has counted another frustum
            // update. With 7 stored, a count of 7 changes nothing, while 8 deactivates each active
            // listed entity that was not seen in this frame's frustums.
            if (counter > lastControllerCount)
            {
                for (Entity* entity : networkList)
                    if (entity->IsActivated() &&
                        std::find(serverSpawned.begin(), serverSpawned.end(), entity) == serverSpawned.end())
                        entity->Activate(false);
                lastControllerCount = counter;
            }
        }
        scratch.clear();
    }
    decalSet.Update();
    // The path mesh's overlay, every frame while path finding is debugged.
    if (PathFinder::HasInstantiated() && PathFinder::Get()->IsDebuggingEnabled())
        pathMesh.DebugRender();
}

void Level::PreLoad(int value, const Frustum* frustums, unsigned count, bool force)
{
    if (terrain)
        terrain->PreLoad(value, frustums, count);
    if (gridRegion)
        gridRegion->PreLoad(value, frustums, count);
    if (!space)
        return;
    std::vector<bool> inFirst;
    space->GetInFrustums(scratch, frustums, count, false, false, &inFirst);
    for (std::size_t i = 0; i < scratch.size(); ++i)
    {
        Entity* entity = scratch[i];
        // The flags run parallel to the list of entities found. The bounds check treats an entity
        // without a flag as not being in the first frustum.
        const bool bit = i < inFirst.size() && inFirst[i];
        if (bit)
            entity->SetInRenderPreLoadFrustum();
        // The work is spread over ten calls by object id: on turn 3, entities 3, 13 and 23 are
        // preloaded. A forced call takes all of them and leaves the turn where it was.
        if (force || entity->GetObjectId() % 10 == preLoadTurn)
            entity->PreLoad(value, bit);
    }
    scratch.clear();
    if (!force)
        preLoadTurn = (preLoadTurn + 1) % 10;
}

void Level::AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum, const WorldFrustum* worldFrustum)
{
    // The transparency frustum in this level's region, for the entities and
    // the grid alike.
    Frustum relative;
    if (worldFrustum != nullptr)
        worldFrustum->GetRelativeFrustum(region, relative);
    // A frustum without planes cannot cull anything, so the entities are left out. The ground,
    // water and decals still receive it.
    if (space && frustum.GetNumPlanes() > 0)
    {
        scratch.reserve(scratch.size() + 200);
        space->GetInFrustum(scratch, frustum, false, false);
        const FilterFunction* filter = gEngine != nullptr ? gEngine->GetEntityRenderFilter() : nullptr;
        for (Entity* entity : scratch)
        {
            if (filter != nullptr && !(*filter)(entity))
                continue;
            // The relative frustum is filled only when a world frustum was given. Without one,
            // transparency is not touched and the grid gets a null pointer.
            if (worldFrustum != nullptr)
                entity->SetTransparency(relative);
            entity->AddToScene(renderer, &frustum);
        }
        scratch.clear();
    }
    if (terrain)
        terrain->AddToScene(renderer, frustum);
    if (gridRegion)
        gridRegion->AddToScene(renderer, frustum, worldFrustum != nullptr ? &relative : nullptr);
    if (water)
        water->AddToScene(renderer, frustum);
    decalSet.AddToScene(renderer, frustum);
}

void Level::AddReflectionPlanes(GraphicsReflectionManager& manager, const Frustum& frustum)
{
    if (water)
        water->AddReflectionPlanes(manager, region, frustum);
}

int Level::FindCollisions(Entity* entity, CollisionContact* contacts, int maximum, const WorldVec3& position,
                          EntityListType type, PhysicsSurface skipped)
{
    if (entity == nullptr || entity->GetRegion() == nullptr || contacts == nullptr || maximum <= 0)
        return 0;
    OBBox proxy;
    // An entity without a collision proxy collides with nothing. The proxy is shifted into this
    // level's region below, since FindBoxCollisions expects its box there.
    if (!entity->GetCollisionProxy(proxy))
        return 0;
    // The proxy lies in the entity's region, which need not be this one.
    if (region != nullptr)
        proxy.placement.origin = proxy.placement.origin + entity->GetRegion()->GetOffsetRelativeTo(*region);
    return FindBoxCollisions(entity, proxy, contacts, maximum, position, type, skipped, true);
}

int Level::FindCollisions(Entity* entity, const OBBox& box, CollisionContact* contacts, int maximum,
                          const WorldVec3& position, EntityListType type, PhysicsSurface skipped)
{
    // The box is taken as already lying in this level's region. The entity serves only to leave
    // itself out, and it may be null because no pair tests are made.
    return FindBoxCollisions(entity, box, contacts, maximum, position, type, skipped, false);
}

int Level::FindBoxCollisions(Entity* entity, const OBBox& box, CollisionContact* contacts, int maximum,
                             const WorldVec3& position, EntityListType type, PhysicsSurface skipped, bool pairing)
{
    if (contacts == nullptr || maximum <= 0)
        return 0;
    // Contacts fill one array in order: ground, then water, then other entities. Each source
    // writes after the ones before it and gets only the room left, so a full array ends the search
    // early.
    int count = 0;
    if (gridRegion)
        count = gridRegion->FindCollisions(box, contacts, maximum, skipped);
    else if (terrain)
        count = terrain->FindCollisions(box, contacts, maximum, skipped);
    if (water && count < maximum)
        count += water->FindCollisions(box, contacts + count, maximum - count, skipped);
    // Contact points are returned relative to the given position. If the position lies in another
    // region it is converted first; without a region its own coordinates are used.
    const Vec3 origin = region != nullptr ? region->GetRelativePosition(position) : position.GetRegionPosition();
    for (int i = 0; i < count; ++i)
        contacts[i].point = contacts[i].point - origin;

    // The other entities in the box, from every region it reaches; without a
    // world only this level's own.
    std::vector<Entity*> others;
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world != nullptr)
        world->GetEntitiesInBox(others, ABBox::FromOBBox(box), region, false, false, type);
    else
        GetEntitiesInBox(others, ABBox::FromOBBox(box), false, type);
    for (Entity* other : others)
    {
        if (count >= maximum)
            break;
        if (other == entity || other->GetPhysicsType() == PhysicsTypeKinematic)
            continue;
        if (pairing)
        {
            if (!entity->CanCollide(other) || !other->CanCollide(entity))
                continue;
            // A pair of simulated entities is tested from one side only.
            if (!(other > entity || !other->IsSimulationEnabled()))
                continue;
        }
        // The box in the other entity's region, and its contacts back
        // relative to the position.
        const Region* otherRegion = other->GetRegion();
        const Vec3 shift =
            region != nullptr && otherRegion != nullptr ? region->GetOffsetRelativeTo(*otherRegion) : Vec3();
        const Vec3 otherOrigin = otherRegion != nullptr ? otherRegion->GetRelativePosition(position) : origin;
        OBBox there = box;
        there.placement.origin = there.placement.origin + shift;
        const int before = count;
        if (const PhysicsMesh* mesh = other->GetPhysicsMesh())
        {
            const Coords placement = other->GetCoords().GetRegionCoords();
            // The mesh is tested in its own space: the box goes in through the inverse placement,
            // and the contacts come back through the placement. Normals are transformed as
            // vectors, since a direction must not pick up the translation.
            const Coords inverse = placement.GetInverse();
            const OBBox local(there.halfExtents, inverse * there.placement);
            const int found = mesh->FindCollisions(local, contacts + count, maximum - count, skipped);
            for (int i = count; i < count + found; ++i)
            {
                contacts[i].point = placement.TransformPoint(contacts[i].point);
                contacts[i].normal = placement.TransformVector(contacts[i].normal);
            }
            count += found;
        }
        else
        {
            for (int b = 0; b < other->GetNumCollisionBoxes() && count < maximum; ++b)
                count += FindBoxBoxContacts(there, other->GetCollisionBox(b), contacts + count, maximum - count);
        }
        // Covers the contacts added for this entity by either branch. Those of the ground and
        // water were made relative earlier and must not be shifted again.
        for (int i = before; i < count; ++i)
        {
            contacts[i].other = other;
            contacts[i].point = contacts[i].point - otherOrigin;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Device hooks and accessors

void Level::PreDeviceReset()
{
    if (terrain)
        terrain->PreDeviceReset();
    if (water)
        water->PreDeviceReset();
}

void Level::PostDeviceReset()
{
    if (terrain)
        terrain->PostDeviceReset();
    if (water)
        water->PostDeviceReset();
    std::vector<Entity*> all;
    GetEntities(all, EntityListAll);
    // Setting the coordinates an entity already has moves nothing, but it runs the work of
    // SetCoords again after the reset.
    for (Entity* entity : all)
        entity->SetCoords(entity->GetCoords());
}

void Level::ReloadGenerationDependentData()
{
    if (terrain)
        terrain->ReloadGenerationDependentData();
}

Terrain* Level::GetEditableTerrain() const
{
    // The cast relies on IsEditable being true only for a Terrain, so another terrain class must
    // not return true. Callers have to expect null: a run-time terrain, a grid level and a level
    // without ground all give it.
    return terrain && terrain->IsEditable() ? static_cast<Terrain*>(terrain.get()) : nullptr;
}

} // namespace GAME
