#include "Engine/World/Region.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Scene/FogOfWar.h"
#include "Engine/World/Streaming/LevelLoadingThread.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Portal.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"
#include "Engine/World/Sectors/ZoneManager.h"

namespace GAME {

Region::Region(const ABBox& boundingBox_) : boundingBox(boundingBox_)
{
    id.CreateUnique();
    Level* own = new Level(this);
    level = own;
    own->NewSpace(Vec2(boundingBox.halfExtents.x, boundingBox.halfExtents.z));
    own->PostLoad(false);
}

Region::Region(World* world_, int index_, const std::string& name_, const ABBox& boundingBox_,
               const IntVec3& offsetFromWorld_, const RegionId& id_, uint32_t levelDataPosition_,
               uint32_t levelDataSize_)
    : id(id_), world(world_), index(index_), offsetFromWorld(offsetFromWorld_), name(name_),
      boundingBox(boundingBox_), levelDataPosition(levelDataPosition_), levelDataSize(levelDataSize_)
{
    if (id.IsInvalid())
        id.CreateUnique();
}

Region::~Region()
{
    // The loading thread must not reach a region that is gone.
    LevelLoadingThread::Forget(this);
    ReleaseMinimapImage();
    DeleteLevel();
    if (world != nullptr) {
        world->RemoveRegionAwaitingPostLoad(this);
        world->SetRegionLoaded(this, false);
    }
    iconBytes.clear();
    iconTexture = nullptr;
    savedLevelState.reset();
    FinishFogOfWar();
    // Portals still listed have lost the level whose entrances owned them.
    for (Portal* portal : portals)
        delete portal;
    portals.clear();
}

void Region::FinishFogOfWar()
{
    UnloadFOW();
    if (fogSaveThread)
        fogSaveThread->WaitForExit();
    fogSaveThread.reset();
    CriticalSectionLock guard(fogLock);
    fogOfWar.reset();
    auxiliaryFogOfWar.reset();
}

void Region::SetZoneRecord(const std::string& record)
{
    zoneRecord = record;
    FileSystem::ConvertFileName(zoneRecord);
}

Vec3 Region::GetOffsetRelativeTo(const Region& other) const
{
    // In 64 bits so that offsets far apart cannot overflow before the conversion.
    auto axis = [](int32_t a, int32_t b) {
        return static_cast<float>(static_cast<int64_t>(a) - static_cast<int64_t>(b));
    };
    const IntVec3& o = other.offsetFromWorld;
    return Vec3(axis(offsetFromWorld.x, o.x), axis(offsetFromWorld.y, o.y), axis(offsetFromWorld.z, o.z));
}

void Region::UpdateBoundingBox()
{
    if (Level* current = level.load())
        boundingBox = current->GetBoundingBox();
}

void Region::SetMinimapData(uint32_t position, uint32_t size)
{
    minimapPosition = position;
    minimapSize = size;
}

// ---------------------------------------------------------------------------------------------
// Level access

void Region::DeleteLevel()
{
    Level* old = nullptr;
    {
        CriticalSectionLock guard(regionLock);
        old = level.exchange(nullptr);
    }
    if (old == nullptr)
        return;
    // The level left the region under the region lock, so nobody reaches it
    // through the region any more. Only this function's own hold is released
    // here: UnloadLevel calls it with the region lock held (the lock is
    // recursive), so on that path the unload, which takes the path-finder
    // and physics locks, runs under the region lock.
    old->Unload(false);
    delete old;
    if (world != nullptr) {
        world->RemoveRegionAwaitingPostLoad(this);
        world->SetRegionLoaded(this, false);
    }
}

Level* Region::GetLevel(bool keepUnused)
{
    // A background load owns the level until it finishes; the main thread
    // must not wait for it. Otherwise the level is read without the region
    // lock: the pointer is atomic and changes only on the main thread or
    // while a load is pending, and the one thing the loading thread may still
    // do under the lock, adding the ground's render data, is of no concern to
    // the queries. Waiting for it here would take the region lock under
    // whatever lock the caller holds (the path finder's, the physics', the
    // event manager's ...), while the loading thread takes those locks under
    // the region lock as it builds the level.
    if (levelLoadPending)
        return nullptr;
    if (!keepUnused)
        framesNotUsed = 0;
    return level.load();
}

Level* Region::GuaranteedGetLevel(bool withRenderData)
{
    LoadLevel(withRenderData);
    framesNotUsed = 0;
    return GetLevel(false);
}

bool Region::IsLevelLoaded() const
{
    if (world != nullptr && levelLoadPending)
        return false;
    const Level* current = level.load();
    return current != nullptr && current->GetPostLoadCalled();
}

bool Region::IsLoadingFinished() const
{
    return !levelLoadPending && level.load() != nullptr;
}

bool Region::PostLoadLevel(bool stepWise)
{
    // Nor while the loading thread still works on the level's render data:
    // the two must not touch one level at once.
    if (levelLoadPending || renderDataLoadPending)
        return false;
    Level* current = level.load();
    if (current == nullptr)
        return false;
    if (current->GetPostLoadCalled())
        return true;
    if (!current->PostLoad(stepWise))
        return false;
    if (world != nullptr)
        world->SetRegionLoaded(this, true);
    else
        LogLine(1, "Region::PostLoadLevel failed because of invalid world.");
    return true;
}

void Region::SetLevel(Level* newLevel)
{
    DeleteLevel();
    {
        CriticalSectionLock guard(regionLock);
        level = newLevel;
    }
    if (world != nullptr && newLevel != nullptr)
        world->SetRegionLoaded(this, true);
    if (newLevel != nullptr)
        boundingBox = newLevel->GetBoundingBox();
    CreateUniqueId();
}

void Region::DestroyLevelEntities()
{
    // The entities go after the lock is left, as in RemoveEntity: removing them
    // takes the physics lock, and the physics step takes region locks while it
    // holds that one. A load of this region still running is waited for
    // first, so nothing else touches the level meanwhile.
    WaitForLoadingToFinish();
    Level* current = nullptr;
    {
        CriticalSectionLock guard(regionLock);
        current = level.load();
    }
    if (current != nullptr)
        current->DestroyAllEntities(-1);
}

bool Region::IsUnderground()
{
    LoadLevel(false);
    const Level* current = GetLevel(false);
    return current != nullptr && current->IsUnderground();
}

void Region::ReloadGenerationDependentData()
{
    if (Level* current = level.load())
        current->ReloadGenerationDependentData();
}

// ---------------------------------------------------------------------------------------------
// Entities

bool Region::AddEntity(Entity* entity, const WorldCoords& coords, bool quiet)
{
    if (entity == nullptr || coords.GetRegion() != this)
        return false;
    if (!IsLevelLoaded() && entity->DeleteOnEnteringUnloadedLevel()) {
        ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
        LogLine(1, "Entity (%s, id: %d) could not be added to the world because it's level is not loaded.",
                entity->GetObjectName(), static_cast<int>(entity->GetObjectId()));
        return false;
    }
    bool result = false;
    if (Level* target = GuaranteedGetLevel(false)) {
        result = target->AddEntity(entity, coords.GetRegionCoords());
        entity->Update(0);
    }
    if (!entity->IsInWorld()) {
        LogLine(2, "Entity (%s, id: %d) not in world after World::AddEntity() processing.", entity->GetObjectName(),
                static_cast<int>(entity->GetObjectId()));
        return false;
    }
    if (!quiet && gEngine != nullptr) {
        if (NetworkControllerBase* controller = gEngine->GetNetworkController())
            controller->OnEntityAdded(entity, result);
    }
    return result;
}

void Region::RemoveEntity(Entity* entity)
{
    if (entity == nullptr)
        return;
    if (gEngine != nullptr) {
        if (NetworkEntityList* clients = gEngine->GetNetworkEntityList())
            clients->RemoveEntityFromAllClients(entity);
    }
    Level* holder = nullptr;
    if (IsLevelLoaded()) {
        // Read as GetLevel reads it: an entity is removed under the object
        // manager's lock, which a level's load takes under the region lock.
        framesNotUsed = 0;
        holder = level.load();
    } else if (!levelLoadPending) {
        // A level still waiting for its post-load may already hold the entity.
        holder = level.load();
    }
    if (holder != nullptr && holder->HasEntity(entity))
        holder->RemoveEntity(entity);
    else if (entity->coords.GetRegion() == this)
        entity->SetCoords(WorldCoords());
    if (gEngine != nullptr) {
        if (PhysicsEngine* physics = gEngine->GetPhysicsEngine())
            physics->RemoveEntityFromSimulation(entity);
    }
}

void Region::GetEntitiesInSphere(std::vector<Entity*>& out, const Sphere& sphere, bool alternate,
                                 EntityListType listType)
{
    if (world != nullptr) {
        world->GetEntitiesInSphere(out, this, sphere, alternate, listType);
        return;
    }
    if (levelLoadPending || !IsLevelLoaded() || !boundingBox.Intersects(sphere))
        return;
    CriticalSectionLock guard(regionLock);
    framesNotUsed = 0;
    if (const Level* current = level.load())
        current->GetEntitiesInSphere(out, sphere, alternate, listType);
}

void Region::GetEntitiesInFrustum(std::vector<Entity*>& out, const Frustum& frustum, bool alternate,
                                  EntityListType listType, bool precise)
{
    if (world != nullptr) {
        world->GetEntitiesInFrustum(out, WorldFrustum(this, frustum), alternate, listType, false, precise);
        return;
    }
    GetEntitiesInFrustum(out, frustum, alternate, nullptr, listType, precise, true);
}

namespace {

// The regions one portal walk has entered: a cycle of portals longer than
// there and back must not collect a region's entities twice or never end.
struct PortalWalk
{
    std::vector<const Region*> entered;

    bool Enter(const Region* region)
    {
        if (std::find(entered.begin(), entered.end(), region) != entered.end())
            return false;
        entered.push_back(region);
        return true;
    }
};

void CollectThroughPortals(const Region& region, std::vector<Entity*>& out, const Frustum& frustum, bool alternate,
                           const Region* excluded, EntityListType listType, bool precise, bool walkPortals,
                           PortalWalk& walk, const std::function<Level*(const Region&)>& takeLevel)
{
    if (Level* current = takeLevel(region))
        current->GetEntitiesInFrustum(out, &frustum, 1, alternate, false, precise);
    if (!walkPortals)
        return;
    for (int i = 0; i < region.GetNumPortals(); ++i) {
        Portal* portal = region.GetPortal(i);
        if (portal == nullptr || !portal->GetIsOpen())
            continue;
        Region* connected = portal->GetConnectedRegion();
        if (connected == nullptr)
            continue;
        if (listType == EntityListType(1) && !connected->IsLevelLoaded())
            continue;
        if (!portal->TestIntersection(frustum))
            continue;
        Coords frontToBack;
        Region* behind = nullptr;
        if (!portal->GetFrontToBackCoords(frontToBack, behind) || behind == nullptr || behind == excluded)
            continue;
        if (!walk.Enter(behind))
            continue;
        Frustum carried = frustum;
        carried.Transform(frontToBack);
        CollectThroughPortals(*behind, out, carried, alternate, &region, listType, precise, true, walk, takeLevel);
    }
}

} // namespace

void Region::GetEntitiesInFrustum(std::vector<Entity*>& out, const Frustum& frustum, bool alternate,
                                  const Region* excluded, EntityListType listType, bool precise,
                                  bool walkPortals) const
{
    PortalWalk walk;
    walk.Enter(this);
    CollectThroughPortals(*this, out, frustum, alternate, excluded, listType, precise, walkPortals, walk,
                          [](const Region& visited) -> Level* {
                              // As GetLevel: no wait for the region lock.
                              if (visited.levelLoadPending)
                                  return nullptr;
                              visited.framesNotUsed = 0;
                              return visited.level.load();
                          });
}

void Region::AddToScene(GraphicsSceneRenderer& renderer, const Coords& /*view*/, const Frustum& frustum,
                        const WorldFrustum* worldFrustum)
{
    if ((levelLoadPending || renderDataLoadPending) && queued)
        return;
    if (Level* current = GuaranteedGetLevel(true))
        current->AddToScene(renderer, frustum, worldFrustum);
}

void Region::GetRegionsInFrustum(std::vector<Region*>& out, const Frustum& frustum)
{
    if (world != nullptr) {
        world->GetRegionsInFrustum(out, this, frustum, false);
        return;
    }
    if (frustum.IntersectsABBox(boundingBox))
        out.push_back(this);
}

// ---------------------------------------------------------------------------------------------
// Geometry

Vec3 Region::GetRelativePosition(const WorldVec3& position) const
{
    const Region* other = position.GetRegion();
    if (other == nullptr)
        return Vec3();
    return position.GetRegionPosition() + other->GetOffsetRelativeTo(*this);
}

Coords Region::GetRelativeTransformation(const Region* other) const
{
    if (other == nullptr)
        return Coords();
    return Coords::FromOrigin(GetOffsetRelativeTo(*other));
}

void Region::GetEnclosingFrustum(Frustum& out) const
{
    const Vec3& c = boundingBox.centre;
    const Vec3& e = boundingBox.halfExtents;
    out.SetNumPlanes(0);
    out.AddPlane(Plane(Vec3(1, 0, 0), -(c.x - e.x)));
    out.AddPlane(Plane(Vec3(-1, 0, 0), c.x + e.x));
    out.AddPlane(Plane(Vec3(0, 1, 0), -(c.y - e.y)));
    out.AddPlane(Plane(Vec3(0, -1, 0), c.y + e.y));
    out.AddPlane(Plane(Vec3(0, 0, 1), -(c.z - e.z)));
    out.AddPlane(Plane(Vec3(0, 0, -1), c.z + e.z));
}

Portal* Region::TraceSegmentAgainstPortals(const Ray& ray, float& nearest, bool twoSided) const
{
    Portal* hit = nullptr;
    for (Portal* portal : portals) {
        if (portal == nullptr || !portal->GetIsOpen())
            continue;
        const float distance = portal->GetIntersection(ray, twoSided);
        if (distance < nearest) {
            nearest = distance;
            hit = portal;
        }
    }
    return hit;
}

bool Region::IsNeighbor(const Region* other) const
{
    if (other == nullptr)
        return false;
    return other == this || std::find(connectedRegions.begin(), connectedRegions.end(), other) != connectedRegions.end();
}

void Region::RemoveConnectedRegion(const Region* other)
{
    const auto found = std::find(connectedRegions.begin(), connectedRegions.end(), other);
    if (found != connectedRegions.end())
        connectedRegions.erase(found);
}

void Region::BuildRegionConnectivity(const std::vector<Region*>& all)
{
    // Boxes that almost touch still connect: the margin absorbs authoring gaps.
    const ABBox grown(boundingBox.centre, boundingBox.halfExtents + Vec3(2.0f, 2.0f, 2.0f));
    for (Region* other : all) {
        if (other == nullptr || other == this)
            continue;
        const ABBox& box = other->GetBoundingBox();
        const ABBox moved(box.centre + other->GetOffsetRelativeTo(*this), box.halfExtents);
        if (grown.Intersects(moved))
            connectedRegions.push_back(other);
    }
}

// ---------------------------------------------------------------------------------------------
// Portals

Portal* Region::CreatePortal()
{
    Portal* portal = new Portal();
    portal->SetRegion(this);
    portals.push_back(portal);
    return portal;
}

void Region::DestroyPortal(Portal* portal)
{
    const auto found = std::find(portals.begin(), portals.end(), portal);
    if (found != portals.end())
        portals.erase(found);
    delete portal;
}

Portal* Region::GetPortal(const UniqueId& portalId) const
{
    for (Portal* portal : portals) {
        if (portal != nullptr && portal->GetId() == portalId)
            return portal;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Records and images

void Region::Save(ChunkedBinaryWriter& writer) const
{
    writer.WriteString(name);
    writer.WriteVec3(boundingBox.centre);
    writer.WriteVec3(boundingBox.halfExtents);
    writer.WriteInt32(offsetFromWorld.x);
    writer.WriteInt32(offsetFromWorld.y);
    writer.WriteInt32(offsetFromWorld.z);
    id.Write(writer);
    writer.WriteString(zoneRecord);
}

void Region::SaveRegionIcon(ChunkedBinaryWriter& writer) const
{
    writer.WriteUInt32(iconReserved);
    writer.WriteUInt32(iconWidth);
    writer.WriteUInt32(iconHeight);
    writer.WriteInt32(static_cast<int32_t>(iconBytes.size()));
    if (!iconBytes.empty())
        writer.Write(iconBytes.data(), static_cast<uint32_t>(iconBytes.size()));
}

bool Region::LoadRegionIcon(BinaryReader& reader)
{
    iconBytes.clear();
    iconReserved = 0;
    iconWidth = 0;
    iconHeight = 0;
    const uint32_t reserved = reader.ReadUInt32();
    const uint32_t width = reader.ReadUInt32();
    const uint32_t height = reader.ReadUInt32();
    const int32_t count = reader.ReadInt32();
    if (reader.Failed() || count < 0 || !reader.CanRead(static_cast<uint32_t>(count))) {
        reader.SetFailed();
        return false;
    }
    iconReserved = reserved;
    iconWidth = width;
    iconHeight = height;
    if (count > 0) {
        iconBytes.resize(static_cast<size_t>(count));
        reader.ReadBytes(iconBytes.data(), static_cast<uint32_t>(count));
    }
    return true;
}

void Region::SetIconImage(uint32_t width, uint32_t height, const std::vector<uint8_t>& bytes)
{
    iconWidth = width;
    iconHeight = height;
    iconBytes = bytes;
}

namespace {

RenderDevice* RegionMinimapDevice()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

} // namespace

RenderTexture* Region::GetMinimapImage(bool load)
{
    if (minimapTexture == nullptr && minimapBytes.empty() && load)
        LoadMinimapImage();
    // The bytes are one image file; the device makes its texture on first
    // use, and again after a reset dropped it. Bytes it cannot read give none.
    if (minimapTexture == nullptr && !minimapBytes.empty())
        if (RenderDevice* device = RegionMinimapDevice())
            minimapTexture =
                device->CreateTextureFromFile(minimapBytes.data(), static_cast<int>(minimapBytes.size()), 0);
    return minimapTexture;
}

bool Region::LoadMinimapImage()
{
    if (minimapSize == 0 || world == nullptr)
        return false;
    bool loaded = false;
    if (File* file = world->LockMapFile()) {
        // The range comes from the map file itself: one past its end gives no image.
        const uint64_t end = static_cast<uint64_t>(minimapPosition) + minimapSize;
        if (end <= file->GetLength()) {
            if (const unsigned char* bytes = file->Lock(minimapPosition, minimapSize)) {
                minimapBytes.assign(bytes, bytes + minimapSize);
                file->Unlock();
                loaded = true;
            }
        }
    }
    world->UnlockMapFile();
    return loaded;
}

void Region::ReleaseMinimapImage()
{
    minimapBytes.clear();
    minimapBytes.shrink_to_fit();
    if (minimapTexture != nullptr)
        if (RenderDevice* device = RegionMinimapDevice())
            device->DestroyTexture(minimapTexture);
    minimapTexture = nullptr;
}

void Region::PreDeviceReset()
{
    CriticalSectionLock guard(regionLock);
    if (minimapTexture != nullptr)
        if (RenderDevice* device = RegionMinimapDevice())
            device->DestroyTexture(minimapTexture);
    minimapTexture = nullptr;
    if (Level* current = level.load())
        current->PreDeviceReset();
    iconTexture = nullptr;
    CriticalSectionLock fogGuard(fogLock);
    if (fogOfWar)
        fogOfWar->PreDeviceReset();
    if (auxiliaryFogOfWar)
        auxiliaryFogOfWar->PreDeviceReset();
}

void Region::PostDeviceReset()
{
    CriticalSectionLock guard(regionLock);
    if (Level* current = level.load())
        current->PostDeviceReset();
    CriticalSectionLock fogGuard(fogLock);
    if (fogOfWar)
        fogOfWar->PostDeviceReset();
    if (auxiliaryFogOfWar)
        auxiliaryFogOfWar->PostDeviceReset();
}

Color Region::GetTintColor() const
{
    Color tint;
    tint.alpha = 1.0f;
    if (zoneRecord.empty())
        return tint;
    if (const ZoneManager::ZoneData* zone = ZoneManager::Get()->GetZoneData(zoneRecord)) {
        tint.red = zone->red;
        tint.green = zone->green;
        tint.blue = zone->blue;
    }
    return tint;
}

} // namespace GAME
