/*
 * Owns a region's water: layers, paths and wave sets, kept in fixed slots and sharing one spatial
 * index, one device and two index buffers. Initialize must find a render device before Load or the
 * Add methods can create anything. Each count is one past the highest slot in use, so loops must
 * skip empty slots. Update moves waves and ripples, AddToScene hands the drawing over, and ray,
 * point and collision queries all end in one search for the nearest surface. Around a device reset
 * the geometry is dropped and rebuilt while the objects stay.
 */
#include "Engine/Terrain/Water/Water.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Render/GraphicsReflectionManager.h"
#include "Engine/Render/GraphicsReflectionPlane.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterPath.h"
#include "Engine/Terrain/Water/WaterType.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/Terrain/Water/WaterWaveSet.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

namespace {

// Parallel to the style names below: entry i of both is loaded into the same index.
constexpr const char* kWavesTextureNames[3] = {"Effects/Waves/Wake.tex", "Effects/Waves/Bump.tex",
                                               "Effects/Waves/ShoreWave.tex"};
constexpr const char* kWavesStyleNames[3] = {"blendStyle", "bumpStyle", "blendStyle"};
// Rows of the block index buffer: nine for a block, up to 64 for a path segment.
constexpr int kStripRows = 64;
// A disturbance ripples the surface within this height of it.
constexpr float kRippleReach = 2.0f;
// Passed as the ring's second argument, while kRippleGrowth scales the radius for the third: a
// radius of 1.5 passes 6.
constexpr float kRippleStart = 0.5f;
constexpr float kRippleGrowth = 4.0f;

GraphicsEngine* Graphics()
{
    // Null when there is no engine, which the teardown path has to cope with.
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

bool Finite(const Vec3& v)
{
    // One NaN or infinite coordinate is enough to reject a vector; the queries test their input
    // with this before any geometry is computed.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Queries for surface 0 or for water itself never see water.
bool SeesNoWater(PhysicsSurface surface)
{
    return static_cast<uint32_t>(surface) == 0 || surface == PhysicsSurface::Water;
}

// After the object of `slot` goes: the count drops by one when it was the last.
void LowerCount(uint32_t& count, uint32_t slot)
{
    // With slots 0, 1 and 2 filled, removing 1 keeps the count at 3, since slot 2 must still be
    // visited. Removing 2 then gives 2, although slot 1 is empty.
    if (count > 0 && slot + 1 == count)
        --count;
}

} // namespace

Water::Water(Region* region) : region(region)
{
    renderInterface.SetWater(this);
}

Water::~Water()
{
    DestroyResources();
    reflectionElements.clear();
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void Water::DestroyObjects()
{
    // Only the slots are emptied. The counts keep their values, which the loops tolerate because
    // they test each slot for null.
    for (auto& layer : layers)
        layer.reset();
    for (auto& path : paths)
        path.reset();
    for (auto& waveSet : waveSets)
        waveSet.reset();
}

void Water::DestroyIndexBuffers()
{
    // Before the first successful Initialize there is no device.
    if (device != nullptr)
    {
        if (blockIndexBuffer != nullptr)
            device->DestroyIndexBuffer(blockIndexBuffer);
        if (wavesIndexBuffer != nullptr)
            device->DestroyIndexBuffer(wavesIndexBuffer);
    }
    // Cleared so that a second call, or a later create, does not destroy the same buffer again.
    blockIndexBuffer = nullptr;
    wavesIndexBuffer = nullptr;
}

void Water::DestroyResources()
{
    // Objects go before the space, because each was built with a raw pointer to it.
    DestroyObjects();
    space.reset();
    DestroyIndexBuffers();
    if (GraphicsEngine* graphics = Graphics())
    {
        if (wavesShader != nullptr)
            graphics->UnloadShader2(wavesShader);
        if (waterShader != nullptr)
            graphics->UnloadShader2(waterShader);
        for (const GraphicsTexture* texture : wavesTextures)
            if (texture != nullptr)
                graphics->UnloadTexture(texture);
    }
    // Initialize and the destructor both come through here, so the pointers are cleared to keep
    // each resource from being unloaded twice.
    wavesShader = waterShader = nullptr;
    std::fill(std::begin(wavesTextures), std::end(wavesTextures), nullptr);
    renderInterface.Destroy();
}

void Water::Initialize(unsigned newSizeX, unsigned newSizeZ, const TerrainBase* ground, const GridRegion* grid)
{
    // These are stored even when there is no device; the early return then leaves the rest of the
    // water as it was.
    terrain = ground;
    gridRegion = grid;
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr || graphics->GetRenderDevice() == nullptr)
        return;
    // Must run before the device is replaced, so that the old index buffers go back to the device
    // that made them.
    DestroyResources();
    device = graphics->GetRenderDevice();

    renderInterface.Initialize(device);
    rippleSet.Initialize(device);

    sizeX = newSizeX;
    sizeZ = newSizeZ;
    // Rounds up to whole blocks of nine: a size of 9 gives 1 block, 10 gives 2 and 100 gives 12.
    numBlocksX = (sizeX + 8) / 9;
    numBlocksZ = (sizeZ + 8) / 9;
    blockSize = kBlockSize;

    // Both extents take half of the larger side, so the space is square: a size of 120 by 60
    // passes 60, 30, 60, 60.
    const float half = static_cast<float>(std::max(sizeX, sizeZ)) * 0.5f;
    space = std::make_unique<WaterSpace>(static_cast<float>(sizeX) * 0.5f, static_cast<float>(sizeZ) * 0.5f, half,
                                         half);

    CreateBlockIndexBuffer();
    CreateWavesIndexBuffer();
    rippleSet.CreateBuffers();

    // Without an object manager the effect names are not read; CreateRipple starts no effect for
    // an empty name.
    if (ObjectManager* objects = ObjectManager::Get())
    {
        objects->LoadTableFile(kInteractionRecord);
        const LoadTable& table = objects->GetLoadTable(kInteractionRecord);
        wakeSplashEffect = table.GetValue("WakeSplashEffect", "");
        objectSplashEffect = table.GetValue("ObjectSplashEffect", "");
        bodySplashEffect = table.GetValue("BodySplashEffect", "");
    }

    for (int i = 0; i < 3; ++i)
    {
        wavesTextures[i] = graphics->LoadTexture(kWavesTextureNames[i]);
        wavesStyles[i] = Name::Create(kWavesStyleNames[i]);
    }
    wavesShader = graphics->LoadShader2(kWavesShader);
    waterShader = graphics->LoadShader2(kWaterShader);
}

void Water::CreateBlockIndexBuffer()
{
    if (device == nullptr)
        return;
    // Replaces a buffer that is still present, so a repeated call does not leak one.
    if (blockIndexBuffer != nullptr)
        device->DestroyIndexBuffer(blockIndexBuffer);
    // The loops below write 64 * 20 = 1280 indices, so the count must not be smaller. The largest
    // index is 649, which fits 16 bits.
    blockIndexBuffer = device->CreateIndexBuffer(kBlockIndexCount, 2);
    if (blockIndexBuffer == nullptr)
    {
        LogLine(2, "Unable to create index Buffer for water.");
        return;
    }
    uint16_t* indices = blockIndexBuffer->Lock();
    if (indices == nullptr)
        return;
    // Row r joins sample rows r and r + 1, the upper one first.
    for (int r = 0; r < kStripRows; ++r)
        for (int k = 0; k < 10; ++k)
        {
            // Row 0 reads 10, 0, 11, 1 up to 19, 9. Each row is a strip of its own starting at 20
            // * r; no joining indices link it to the next.
            indices[20 * r + 2 * k] = static_cast<uint16_t>(10 * r + 10 + k);
            indices[20 * r + 2 * k + 1] = static_cast<uint16_t>(10 * r + k);
        }
    blockIndexBuffer->Unlock();
}

void Water::CreateWavesIndexBuffer()
{
    if (device == nullptr)
        return;
    if (wavesIndexBuffer != nullptr)
        device->DestroyIndexBuffer(wavesIndexBuffer);
    // Needs room for 600 quad, 306 sheet and 102 foam indices, 1008 in all.
    wavesIndexBuffer = device->CreateIndexBuffer(kWavesIndexCount, 2);
    if (wavesIndexBuffer == nullptr)
    {
        LogLine(2, "Unable to create index buffer for waves.");
        return;
    }
    uint16_t* indices = wavesIndexBuffer->Lock();
    if (indices == nullptr)
        return;
    // One running position fills three parts back to back: quads from 0, sheet strips from 600,
    // 702 and 804, and foam from 906. A change in the size or order of a part moves the start of
    // those after it.
    int at = 0;
    // The wave quads as triangle lists.
    for (int q = 0; q < 100; ++q)
        for (int corner : {0, 1, 2, 0, 2, 3})
            indices[at++] = static_cast<uint16_t>(4 * q + corner);
    // Three strips over the sheet's four columns.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k <= 50; ++k)
        {
            // Strip c joins columns c and c + 1 over 51 rows of four vertices, so it has 102
            // indices.
            indices[at++] = static_cast<uint16_t>(c + 4 * k);
            indices[at++] = static_cast<uint16_t>(c + 1 + 4 * k);
        }
    // One strip over the foam line's two columns.
    for (int k = 0; k <= 50; ++k)
    {
        indices[at++] = static_cast<uint16_t>(2 * k);
        indices[at++] = static_cast<uint16_t>(2 * k + 1);
    }
    wavesIndexBuffer->Unlock();
}

bool Water::Load(BinaryReader& reader)
{
    // Fails until Initialize has set up the space and device that every element is built with.
    if (space == nullptr || device == nullptr)
        return false;
    if (reader.ReadUInt32() != kMagic)
    {
        LogLine(1, "Invalid water data, water will not be loaded.");
        return false;
    }
    const uint32_t version = reader.ReadUInt32();
    // Another version is only warned about; reading goes on, and the version is passed to each
    // element so it can follow the older layout.
    if (version != kVersion)
        LogLine(2, "Warning water data is version %u, current version is %u, please rebuild the map.", version,
                kVersion);
    const uint32_t typeCount = reader.ReadUInt32();
    const uint32_t layerCount = reader.ReadUInt32();
    const uint32_t pathCount = reader.ReadUInt32();
    // Data before version 2 has no wave set count, so reading one would shift everything after it.
    const uint32_t waveSetCount = version >= 2 ? reader.ReadUInt32() : 0;
    // The counts index fixed slot arrays, so they are checked before use. Up to here nothing has
    // changed, and a bad header leaves the present water in place.
    if (!reader.IsValid() || layerCount > kMaxLayers || pathCount > kMaxPaths || waveSetCount > kMaxWaveSets)
    {
        LogLine(1, "Invalid water data, water will not be loaded.");
        return false;
    }
    DestroyObjects();
    numLayers = layerCount;
    numPaths = pathCount;
    numWaveSets = waveSetCount;

    // The types this water defines are held until every element took its own.
    std::vector<WaterType*> held;
    // The type count has no limit of its own; the loop ends when the reader runs out of data.
    for (uint32_t i = 0; i < typeCount && reader.IsValid(); ++i)
    {
        WaterType type;
        type.Load(reader);
        if (!reader.IsValid())
            break;
        if (WaterType* added = WaterTypeManager::Get()->AddWaterType(type))
            held.push_back(added);
    }
    for (uint32_t i = 0; i < numLayers && reader.IsValid(); ++i)
    {
        auto layer = std::make_unique<WaterLayer>(i, numBlocksX, numBlocksZ, blockSize, space.get(), device, this);
        // A failed element leaves its slot empty and the count unchanged. Loading continues as
        // long as the reader is still valid, so Load can return true with gaps.
        if (layer->Load(reader, version))
            layers[i] = std::move(layer);
        else
            LogLine(1, "Failed to load water layer %u.", i);
    }
    for (uint32_t i = 0; i < numPaths && reader.IsValid(); ++i)
    {
        auto path = std::make_unique<WaterPath>(i, space.get(), device, this);
        if (path->Load(reader, version))
            paths[i] = std::move(path);
        else
            LogLine(1, "Failed to load water path %u.", i);
    }
    // Wave sets are made without a water type, so the held types matter only to layers and paths.
    for (uint32_t i = 0; i < numWaveSets && reader.IsValid(); ++i)
    {
        auto waveSet = std::make_unique<WaterWaveSet>(i, space.get(), device, this);
        if (waveSet->Load(reader, version))
            waveSets[i] = std::move(waveSet);
        else
            LogLine(1, "Failed to load water wave set %u.", i);
    }
    const bool whole = reader.IsValid();
    if (!whole)
    {
        // A damaged chunk keeps nothing.
        LogLine(1, "Invalid water data, water will not be loaded.");
        DestroyObjects();
        numLayers = numPaths = numWaveSets = 0;
    }
    // Runs for damaged data as well, since every type added above has to be released once.
    for (WaterType* type : held)
        WaterTypeManager::Get()->ReleaseWaterType(type);
    return whole;
}

void Water::Save(BinaryWriter& writer)
{
    // Removes empty layers and curves with fewer than two points, so saving changes the water
    // itself.
    Cleanup();
    uint32_t layerCount = 0, pathCount = 0, waveSetCount = 0;
    // One entry per layer or path, not per distinct type: two layers sharing a type write it
    // twice.
    std::vector<const WaterType*> types;
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr)
        {
            layerCount += layers[i]->GetNumBlocks() > 0 ? 1 : 0;
            types.push_back(layers[i]->GetWaterType());
        }
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr)
        {
            pathCount += paths[i]->GetNumControlPoints() >= 2 ? 1 : 0;
            types.push_back(paths[i]->GetWaterType());
        }
    for (uint32_t i = 0; i < numWaveSets; ++i)
        if (waveSets[i] != nullptr && waveSets[i]->GetNumControlPoints() >= 2)
            ++waveSetCount;
    // An object without a type writes a record of default values under its
    // empty name, so that the counts stay true.
    writer.WriteUInt32(kMagic);
    writer.WriteUInt32(kVersion);
    // The order of counts and then records has to match what Load reads.
    writer.WriteUInt32(static_cast<uint32_t>(types.size()));
    writer.WriteUInt32(layerCount);
    writer.WriteUInt32(pathCount);
    writer.WriteUInt32(waveSetCount);
    for (const WaterType* type : types)
        (type != nullptr ? *type : WaterType()).Save(writer);
    // The conditions here repeat those used for counting; if they differed, the counts written
    // above would be wrong. Gaps close on the way: layers in slots 0 and 2 come back in slots 0
    // and 1.
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr && layers[i]->GetNumBlocks() > 0)
            layers[i]->Save(writer);
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr && paths[i]->GetNumControlPoints() >= 2)
            paths[i]->Save(writer);
    for (uint32_t i = 0; i < numWaveSets; ++i)
        if (waveSets[i] != nullptr && waveSets[i]->GetNumControlPoints() >= 2)
            waveSets[i]->Save(writer);
}

void Water::Cleanup()
{
    // Copied because the removals below can lower the members while the loops run.
    const uint32_t layerCount = numLayers, pathCount = numPaths, waveSetCount = numWaveSets;
    for (uint32_t i = 0; i < layerCount; ++i)
    {
        if (layers[i] == nullptr)
            continue;
        layers[i]->Cleanup();
        if (layers[i]->GetNumBlocks() == 0)
        {
            // RemoveWaterLayer takes its pointer by reference and sets it to null, so it gets a
            // local copy instead of the slot's own pointer.
            WaterLayer* layer = layers[i].get();
            RemoveWaterLayer(layer);
        }
    }
    // A curve needs two control points to have a segment; the same limit decides what Save writes.
    for (uint32_t i = 0; i < pathCount; ++i)
        if (paths[i] != nullptr && paths[i]->GetNumControlPoints() < 2)
            RemoveWaterCurve(paths[i].get());
    for (uint32_t i = 0; i < waveSetCount; ++i)
        if (waveSets[i] != nullptr && waveSets[i]->GetNumControlPoints() < 2)
            RemoveWaterCurve(waveSets[i].get());
}

void Water::PreDeviceReset()
{
    // Drops geometry and buffers but keeps the objects and their data, from which PostDeviceReset
    // rebuilds. Shaders and textures are not touched here.
    DestroyIndexBuffers();
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr)
        {
            layers[i]->DestroyBlockGeometry();
            layers[i]->ResetReflectionSurface();
        }
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr)
        {
            paths[i]->DestroySegmentGeometry();
            paths[i]->ResetReflectionSurface();
        }
    // Unlike layers and paths, wave sets have no reflection surface to reset.
    for (uint32_t i = 0; i < numWaveSets; ++i)
        if (waveSets[i] != nullptr)
            waveSets[i]->DestroySegmentGeometry();
    rippleSet.DestroyBuffers();
}

void Water::PostDeviceReset()
{
    // Mirrors PreDeviceReset: whatever was destroyed there is created again here, so an addition
    // to one belongs in the other.
    CreateBlockIndexBuffer();
    CreateWavesIndexBuffer();
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr)
            layers[i]->ConstructBlockGeometry();
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr)
            paths[i]->ConstructSegmentGeometry();
    for (uint32_t i = 0; i < numWaveSets; ++i)
        if (waveSets[i] != nullptr)
            waveSets[i]->ConstructSegmentGeometry();
    rippleSet.CreateBuffers();
}

// ---------------------------------------------------------------------------------------------
// Per frame

void Water::Update(int ms)
{
    // Zero or negative time moves nothing. Layers and paths have no step here; just the wave sets
    // and ripples advance.
    if (ms <= 0)
        return;
    for (uint32_t i = 0; i < numWaveSets; ++i)
        if (waveSets[i] != nullptr)
            waveSets[i]->UpdateWaves(ms);
    rippleSet.Update(ms);
}

void Water::AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum)
{
    if (region == nullptr || !renderer.IsRenderFlagSet(RenderFlagWater))
        return;
    // Types are refreshed before the render interface collects what to draw.
    UpdateWaterTypes();
    // The region's offset from the world goes in with the frustum. When this returns false the
    // ripples are left out as well.
    if (!renderInterface.Update(region->GetOffsetFromWorld(), frustum))
        return;
    renderer.AddRenderable(&renderInterface, region);
    Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    // Ripples count as detail: without options, or with the option off, they are not drawn.
    if (options != nullptr && options->GetBool(Options::detailObjects))
        renderer.AddRenderable(&rippleSet, region);
}

void Water::UpdateWaterTypes()
{
    // Wave sets are absent because they carry no water type.
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr)
            layers[i]->UpdateWaterType();
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr)
            paths[i]->UpdateWaterType();
}

// ---------------------------------------------------------------------------------------------
// Queries

float Water::NearestSurface(const Ray& ray, const WaterLayer** layer, const WaterPath** path, unsigned& segment,
                            float& t) const
{
    // The best distance so far is passed into each test and only a strictly smaller one replaces
    // it. On a tie the earlier object wins, and so a layer wins over a path.
    float best = kNoHitDistance;
    *layer = nullptr;
    *path = nullptr;
    for (uint32_t i = 0; i < numLayers; ++i)
    {
        if (layers[i] == nullptr)
            continue;
        const float d = layers[i]->RayIntersection(ray, best);
        if (d < best)
        {
            best = d;
            *layer = layers[i].get();
        }
    }
    for (uint32_t i = 0; i < numPaths; ++i)
    {
        if (paths[i] == nullptr)
            continue;
        unsigned hitSegment = 0;
        float hitT = 0.0f;
        const float d = paths[i]->RayIntersection(ray, best, hitSegment, hitT);
        if (d < best)
        {
            // Clearing the layer keeps at most one of the two results set. The segment and t are
            // written only for a path hit, so callers give them a starting value.
            best = d;
            *layer = nullptr;
            *path = paths[i].get();
            segment = hitSegment;
            t = hitT;
        }
    }
    return best;
}

bool Water::GetIntersection(const Ray& ray, Intersection& result, PhysicsSurface surface) const
{
    // Set before any return, so a caller that ignores the result still reads "no hit" and not an
    // old distance.
    result.distance = kNoHitDistance;
    result.point = Vec3();
    if (SeesNoWater(surface) || !Finite(ray.origin) || !Finite(ray.direction))
        return false;
    const WaterLayer* layer = nullptr;
    const WaterPath* path = nullptr;
    unsigned segment = 0;
    float t = 0.0f;
    const float best = NearestSurface(ray, &layer, &path, segment, t);
    if (!(best < kNoHitDistance))
        return false;
    result.distance = best;
    result.point = ray.GetPoint(best);
    result.surface = PhysicsSurface::Water;
    return true;
}

bool Water::GetWaterPointInfo(const Vec3& point, Vec3& surfacePoint, Vec3& velocity) const
{
    surfacePoint = Vec3();
    velocity = Vec3();
    if (!Finite(point))
        return false;
    // The ray points straight up from the point, so this finds the nearest surface above it; a
    // point over the water gets false unless another surface lies higher.
    const Ray up(point, Vec3(0.0f, 1.0f, 0.0f));
    const WaterLayer* layer = nullptr;
    const WaterPath* path = nullptr;
    unsigned segment = 0;
    float t = 0.0f;
    const float best = NearestSurface(up, &layer, &path, segment, t);
    if (!(best < kNoHitDistance))
        return false;
    // A layer has one velocity everywhere, while a path's depends on the segment and the place t
    // along it.
    if (layer != nullptr)
        layer->CalcSurfaceVelocity(velocity);
    else if (path != nullptr)
        path->CalcSurfaceVelocity(segment, t, velocity);
    surfacePoint = up.GetPoint(best);
    return true;
}

int Water::FindCollisions(const OBBox& box, CollisionContact* contacts, int maxContacts, PhysicsSurface surface) const
{
    if (contacts == nullptr || maxContacts < 1 || SeesNoWater(surface))
        return 0;
    const ABBox bounds = ABBox::FromOBBox(box);
    // Only the vertical line through the middle of the bounding box is tested, starting at its
    // bottom. The direction has unit length, so the hit distance is a height.
    const Ray up(Vec3(bounds.centre.x, bounds.centre.y - bounds.halfExtents.y, bounds.centre.z), Vec3(0.0f, 1.0f, 0.0f));
    Intersection hit;
    // The surface must cut the box between bottom and top. A box from y = 4 to 6 with water at 4.5
    // gets a contact of depth 0.5; water at 6.2 is 2.2 up and gives none.
    if (!GetIntersection(up, hit, PhysicsSurface::None) || !(hit.distance < 2.0f * bounds.halfExtents.y))
        return 0;
    CollisionContact& contact = contacts[0];
    // Resets whatever the caller's array held. At most this one contact is written, however large
    // the maximum.
    contact = CollisionContact();
    contact.point = hit.point;
    contact.normal = Vec3(0.0f, 1.0f, 0.0f);
    contact.depth = hit.distance;
    contact.surface = PhysicsSurface::Water;
    return 1;
}

int Water::FindCollisions(const Entity* entity, CollisionContact* contacts, int maxContacts,
                          PhysicsSurface surface) const
{
    OBBox box;
    // An entity without a collision proxy touches no water.
    if (entity == nullptr || !entity->GetCollisionProxy(box))
        return 0;
    return FindCollisions(box, contacts, maxContacts, surface);
}

void Water::FindCollisions(std::vector<CollisionBox>& boxes, const ABBox& /*box*/, PhysicsSurface surface) const
{
    // Each box is tested by itself and receives its own contact; the enclosing box is not used for
    // culling.
    for (CollisionBox& collision : boxes)
    {
        CollisionContact contact;
        if (FindCollisions(collision.box, &contact, 1, surface) == 1)
            collision.AddContact(contact);
    }
}

void Water::CreateRipple(const Vec3& position, float radius, float strength, SplashType type)
{
    if (!Finite(position) || !std::isfinite(radius) || !std::isfinite(strength))
        return;
    Vec3 surface, velocity;
    // Starts the upward search below the disturbance, so water slightly under it is found too. For
    // y = 10 the search starts at 8 and the next test accepts surfaces below 12.
    const Vec3 below(position.x, position.y - kRippleReach, position.z);
    if (!GetWaterPointInfo(below, surface, velocity))
        return;
    if (!(surface.y - below.y < 2.0f * kRippleReach))
        return;
    // Weak disturbances make no ring, but they may still start a splash effect below.
    if (strength >= 1.0f)
        rippleSet.AddRipple(surface, kRippleStart, radius * kRippleGrowth);
    const std::string* effect = nullptr;
    switch (static_cast<int>(type))
    {
    case 1:
        // A wake needs the position to be under the surface; the two other splashes start on
        // either side of it.
        if (surface.y - position.y > 0.0f)
            effect = &wakeSplashEffect;
        break;
    case 2:
        effect = &objectSplashEffect;
        break;
    case 3:
        effect = &bodySplashEffect;
        break;
    default:
        break;
    }
    // An empty name means that no effect was configured for this kind.
    if (effect != nullptr && !effect->empty())
        StartSplash(*effect, surface);
}

void Water::StartSplash(const std::string& effectName, const Vec3& at)
{
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr)
        return;
    EffectEntity* effect = objects->CreateObjectFromFile<EffectEntity>(effectName, 0, true);
    if (effect == nullptr)
        return;
    effect->StartEmitting();
    // Self-removing: every wake and splash leaves the world once its effect
    // has played, or the water would gather one entity per disturbance.
    if (region != nullptr)
        effect->AddToWorld(WorldCoords(region, Coords::FromOrigin(at)), true);
    // Without a region the effect was never placed in the world, so nothing else would remove it
    // and it is destroyed here.
    if (effect->GetRegion() == nullptr)
        objects->DestroyObjectEx(effect, __FILE__, __LINE__);
}

const std::string& Water::GetSplashEffect(SplashType type) const
{
    // Static because a reference is returned: a local string would be gone when the caller reads
    // it.
    static const std::string none;
    switch (static_cast<int>(type))
    {
    case 1:
        return wakeSplashEffect;
    case 2:
        return objectSplashEffect;
    case 3:
        return bodySplashEffect;
    default:
        return none;
    }
}

void Water::GetBlocksInFrustum(std::vector<WaterElement*>& out, const Frustum* frustums, unsigned count) const
{
    // Before Initialize there is no space, and the list is left as it came.
    if (space != nullptr)
        space->GetInFrustums(out, frustums, count, false, false, nullptr);
}

void Water::GetReflectionElements(std::vector<WaterElement*>& out, const Frustum& frustum) const
{
    // A frustum without planes bounds nothing, so it is skipped instead of being searched.
    if (space != nullptr && frustum.GetNumPlanes() > 0)
        space->GetInFrustum(out, frustum, false, true);
}

void Water::AddReflectionPlanes(GraphicsReflectionManager& manager, Region* planeRegion, const Frustum& frustum)
{
    // Room for the scratch list beyond what a view usually holds.
    constexpr size_t kReserved = 200;
    // Surfaces from the previous pass are dropped first, for every layer and path and not just the
    // visible ones.
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr)
            layers[i]->ResetReflectionSurface();
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr)
            paths[i]->ResetReflectionSurface();
    reflectionElements.clear();
    if (frustum.GetNumPlanes() > 0)
    {
        reflectionElements.reserve(reflectionElements.size() + kReserved);
        GetReflectionElements(reflectionElements, frustum);
    }
    // Several elements can share a plane. With three visible blocks on one plane it is handed over
    // once, but its bounds are updated three times.
    std::vector<const GraphicsReflectionPlane*> handed;
    for (WaterElement* element : reflectionElements)
    {
        GraphicsReflectionPlane* plane = element->GetReflectionPlane();
        if (plane == nullptr)
            continue;
        if (std::find(handed.begin(), handed.end(), plane) == handed.end())
        {
            // The region is set before the manager receives the plane, and the plane is added
            // before its bounds are updated.
            plane->SetRegion(planeRegion);
            manager.AddReflectionPlane(*plane);
            handed.push_back(plane);
        }
        manager.UpdatePlaneElementBounds(plane, element->GetBox());
    }
    // The list holds raw pointers, so it is emptied before any element can be removed; its memory
    // is kept for the next pass.
    reflectionElements.clear();
}

// ---------------------------------------------------------------------------------------------
// Editing

WaterLayer* Water::AddWaterLayer(const char* type, float height)
{
    if (space == nullptr || device == nullptr || numLayers >= kMaxLayers)
        return nullptr;
    uint32_t slot = 0;
    // Takes the lowest free slot, so gaps left by removals are filled first.
    while (slot < kMaxLayers && layers[slot] != nullptr)
        ++slot;
    if (slot >= kMaxLayers)
        return nullptr;
    layers[slot] = std::make_unique<WaterLayer>(slot, numBlocksX, numBlocksZ, blockSize, space.get(), device, this);
    layers[slot]->Initialize(type, height, Vec2(static_cast<float>(sizeX), static_cast<float>(sizeZ)));
    // Filling a gap must not lower the count: with slots 0 and 2 in use, a new layer goes to slot
    // 1 and the count stays 3.
    numLayers = std::max(numLayers, slot + 1);
    return layers[slot].get();
}

WaterPath* Water::AddWaterPath(const char* type, float height, const ControlPoint& first)
{
    // An unknown type is refused before a slot is sought; a null name is looked up as an empty
    // one.
    if (!WaterTypeManager::Get()->IsWaterType(type != nullptr ? type : ""))
        return nullptr;
    if (space == nullptr || device == nullptr || numPaths >= kMaxPaths)
        return nullptr;
    uint32_t slot = 0;
    while (slot < kMaxPaths && paths[slot] != nullptr)
        ++slot;
    if (slot >= kMaxPaths)
        return nullptr;
    paths[slot] = std::make_unique<WaterPath>(slot, space.get(), device, this);
    paths[slot]->Initialize(type, height, first);
    // The water keeps ownership; the returned pointer is good until the path is removed or the
    // water is loaded or initialized again.
    numPaths = std::max(numPaths, slot + 1);
    return paths[slot].get();
}

WaterWaveSet* Water::AddWaveSet(float height, const ControlPoint& first)
{
    // No type is checked, as wave sets have none; otherwise the slot is chosen as for layers and
    // paths.
    if (space == nullptr || device == nullptr || numWaveSets >= kMaxWaveSets)
        return nullptr;
    uint32_t slot = 0;
    while (slot < kMaxWaveSets && waveSets[slot] != nullptr)
        ++slot;
    if (slot >= kMaxWaveSets)
        return nullptr;
    waveSets[slot] = std::make_unique<WaterWaveSet>(slot, space.get(), device, this);
    waveSets[slot]->Initialize(height, first);
    numWaveSets = std::max(numWaveSets, slot + 1);
    return waveSets[slot].get();
}

WaterCurve* Water::AddWaterCurve(const char* type, float height, const ControlPoint& first, WaterCurve::CurveType kind)
{
    // The type matters for paths only and is ignored for a wave set; other kinds create nothing.
    if (kind == WaterCurve::CurvePath)
        return AddWaterPath(type, height, first);
    if (kind == WaterCurve::CurveWaveSet)
        return AddWaveSet(height, first);
    return nullptr;
}

void Water::RemoveWaterLayer(WaterLayer*& layer)
{
    if (layer == nullptr)
        return;
    const uint32_t slot = layer->GetIndex();
    // The slot must hold this very layer, so one belonging to another water is not destroyed by
    // its index alone.
    if (slot < kMaxLayers && layers[slot].get() == layer)
    {
        layers[slot].reset();
        LowerCount(numLayers, slot);
    }
    // The caller's pointer is cleared even when nothing was removed.
    layer = nullptr;
}

void Water::RemoveWaterCurve(WaterCurve* curve)
{
    if (curve == nullptr)
        return;
    // Index and kind are read before the reset, which deletes the curve. The pointer comes by
    // value, so the caller's copy must not be used afterwards.
    const uint32_t slot = curve->GetIndex();
    if (curve->GetCurveType() == WaterCurve::CurvePath)
    {
        if (slot < kMaxPaths && paths[slot].get() == curve)
        {
            paths[slot].reset();
            LowerCount(numPaths, slot);
        }
    }
    else if (slot < kMaxWaveSets && waveSets[slot].get() == curve)
    {
        waveSets[slot].reset();
        LowerCount(numWaveSets, slot);
    }
}

void Water::RemoveWaterType(const WaterType* type)
{
    // Bounds are copied because removals lower the counts. Types are compared by address, and a
    // null type matches objects that have none.
    const uint32_t layerCount = numLayers, pathCount = numPaths;
    for (uint32_t i = 0; i < layerCount; ++i)
        if (layers[i] != nullptr && layers[i]->GetWaterType() == type)
        {
            WaterLayer* layer = layers[i].get();
            RemoveWaterLayer(layer);
        }
    for (uint32_t i = 0; i < pathCount; ++i)
        if (paths[i] != nullptr && paths[i]->GetWaterType() == type)
            RemoveWaterCurve(paths[i].get());
}

WaterLayer* Water::FindLayer(const char* type, float height) const
{
    const std::string name = type != nullptr ? type : "";
    for (uint32_t i = 0; i < numLayers; ++i)
    {
        const WaterLayer* layer = layers[i].get();
        // The height must match exactly, with no tolerance, while the name is compared without
        // regard to ASCII case.
        if (layer == nullptr || layer->GetHeight() != height || layer->GetWaterTypeName() == nullptr)
            continue;
        if (EqualsNoCaseAscii(layer->GetWaterTypeName(), name))
            return layers[i].get();
    }
    return nullptr;
}

bool Water::IsWaterTypeUsed(const WaterType* type) const
{
    // Only layers and paths can use a type, so wave sets are not searched.
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr && layers[i]->GetWaterType() == type)
            return true;
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr && paths[i]->GetWaterType() == type)
            return true;
    return false;
}

bool Water::UpdateWaterType(const WaterType* type)
{
    bool found = false;
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr && layers[i]->GetWaterType() == type)
        {
            // There is no early exit: every object of the type has to be updated, and the result
            // tells whether there was one.
            layers[i]->Update();
            found = true;
        }
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr && paths[i]->GetWaterType() == type)
        {
            paths[i]->Update();
            found = true;
        }
    return found;
}

WaterCurve* Water::SelectCurve(const Ray& ray, WaterCurve::SelectionType& selection, const WorldCoords& camera)
{
    selection = WaterCurve::SelectNone;
    // The first curve that reports a selection wins, paths before wave sets and lower slots first,
    // even when another lies nearer to the camera.
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr && (selection = paths[i]->SelectPoint(ray, camera)) != WaterCurve::SelectNone)
            return paths[i].get();
    for (uint32_t i = 0; i < numWaveSets; ++i)
        if (waveSets[i] != nullptr && (selection = waveSets[i]->SelectPoint(ray, camera)) != WaterCurve::SelectNone)
            return waveSets[i].get();
    selection = WaterCurve::SelectNone;
    return nullptr;
}

void Water::DrawCurveSelectionPoints(GraphicsPrimitiveDrawer& drawer, const Vec3& offset, WaterCurve::CurveType kind)
{
    if (kind == WaterCurve::CurvePath)
    {
        for (uint32_t i = 0; i < numPaths; ++i)
            if (paths[i] != nullptr)
                paths[i]->DrawSelectionPoints(drawer, offset);
    }
    else if (kind == WaterCurve::CurveWaveSet)
    {
        for (uint32_t i = 0; i < numWaveSets; ++i)
            if (waveSets[i] != nullptr)
                waveSets[i]->DrawSelectionPoints(drawer, offset);
    }
}

void Water::Mirror(const Vec3& centre, bool mirrorX, bool mirrorZ, bool swapXZ)
{
    auto mirror = [&](WaterObject& object) {
        // The swap comes first, so the centre's x and z apply to the axes after swapping; another
        // order would put the objects elsewhere.
        if (swapXZ)
            object.MirrorXZ();
        if (mirrorX)
            object.MirrorX(centre.x);
        if (mirrorZ)
            object.MirrorZ(centre.z);
    };
    for (uint32_t i = 0; i < numLayers; ++i)
        if (layers[i] != nullptr)
            mirror(*layers[i]);
    for (uint32_t i = 0; i < numPaths; ++i)
        if (paths[i] != nullptr)
            mirror(*paths[i]);
    for (uint32_t i = 0; i < numWaveSets; ++i)
        if (waveSets[i] != nullptr)
            mirror(*waveSets[i]);
}

// ---------------------------------------------------------------------------------------------
// Accessors

WaterLayer* Water::GetLayer(uint32_t i) const
{
    // Null both for an index past the count and for an empty slot below it, so callers looping to
    // the count must test the result.
    return i < numLayers ? layers[i].get() : nullptr;
}

WaterPath* Water::GetPath(uint32_t i) const
{
    return i < numPaths ? paths[i].get() : nullptr;
}

WaterWaveSet* Water::GetWaveSet(uint32_t i) const
{
    return i < numWaveSets ? waveSets[i].get() : nullptr;
}

const GraphicsTexture* Water::GetWavesTexture(unsigned i) const
{
    // Three entries exist; an entry inside the range is still null before the textures are loaded.
    return i < 3 ? wavesTextures[i] : nullptr;
}

Name Water::GetWavesStyle(unsigned i) const
{
    return i < 3 ? wavesStyles[i] : Name();
}

void Water::LogInfo() const
{
    LogLine(0, "   size: (%u, %u)", sizeX, sizeZ);
    LogLine(0, "   numBlocks: (%u, %u)", numBlocksX, numBlocksZ);
    // These counts include empty slots below the last one in use, so they can exceed the number of
    // objects.
    LogLine(0, "   numLayers: %u", numLayers);
    LogLine(0, "   numPaths: %u", numPaths);
}

} // namespace GAME
