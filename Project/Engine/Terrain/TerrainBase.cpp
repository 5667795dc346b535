/*
 * Cuts the sample grid into blocks, keeps blocks, plugs and tiles in one object space, and answers
 * ray, box and collision queries from it. ConstructBlocks builds the blocks and the space from the
 * sample counts, so these must be set first. A query gathers candidates from the space and leaves
 * the exact test to each object; a block passes it back to the terrain's virtual functions with
 * its own cell range. The space points at objects it does not own.
 */
#include "Engine/Terrain/TerrainBase.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/MathUtil.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

// The vertical centre and half height reported before any space exists.
constexpr float kNoSpaceHalfHeight = 12.0f;

// Doubles from 1 until the value is reached, so 5 gives 8 and 8 stays 8. The second condition
// stops at 0x80000000, where another shift would give 0 and never end.
uint32_t NextPowerOfTwoOf(uint32_t value)
{
    if (value == 0)
        return 0;
    uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}

} // namespace

TerrainBase::TerrainBase(TerrainBaseType type_, Region* region_) : type(type_), region(region_) {}

// The derived part is already gone here, so no grass can go back through DestroyGrassGeometry,
// which is pure virtual in this class. Unload does that while the object is still whole.
TerrainBase::~TerrainBase()
{
    // Objects still in the space (tiles of live actors) are left without a node.
    if (space)
    {
        std::vector<TerrainObject*> objects;
        space->GetAll(objects);
        for (TerrainObject* object : objects)
            space->Remove(*object);
    }
    space.reset();
    blocks.reset();
}

// Gives null outside the grid and also while no blocks exist, because DestroyTerrainBlocks frees
// the array but leaves the counts unchanged.
TerrainBlock* TerrainBase::GetBlock(uint32_t bx, uint32_t bz)
{
    if (!blocks || bx >= numXBlocks || bz >= numYBlocks)
        return nullptr;
    return &blocks[static_cast<std::size_t>(bz) * numXBlocks + bx];
}

void TerrainBase::InitializeBlocks(bool createMapGeometry)
{
    if (createMapGeometry)
        CreateMapGeometry();
    ConstructBlocks();
}

// Heights and layers must be readable by now, since Setup measures them at once. The space takes
// the blocks afterwards, when their boxes are known.
void TerrainBase::ConstructBlocks()
{
    // Divides the cells, samples minus one, rounding up: 20 samples have 19 cells, and (20 + 7) /
    // 9 makes 3 blocks. Fewer than two samples make none.
    numXBlocks = (numXSamples + 7) / kBlockCells;
    numYBlocks = (numYSamples + 7) / kBlockCells;
    blocks = std::make_unique<TerrainBlock[]>(static_cast<std::size_t>(numXBlocks) * numYBlocks);
    for (uint32_t bz = 0; bz < numYBlocks; ++bz)
        for (uint32_t bx = 0; bx < numXBlocks; ++bx)
        {
            // The last block takes the rest. Of 20 samples, block 0 gets min(9, 19) - 0 + 1 = 10
            // and block 2 gets min(27, 19) - 18 + 1 = 2, counting the border sample.
            const uint32_t width = std::min(kBlockCells * bx + kBlockCells, numXSamples - 1) - kBlockCells * bx + 1;
            const uint32_t depth = std::min(kBlockCells * bz + kBlockCells, numYSamples - 1) - kBlockCells * bz + 1;
            blocks[static_cast<std::size_t>(bz) * numXBlocks + bx].Setup(this, bx, bz, width, depth);
        }
    // The side is a power of two in blocks, so halving it lands on block borders: 3 by 5 blocks
    // give 8 * 9 = 72.
    const float s = static_cast<float>(kBlockCells * NextPowerOfTwoOf(std::max(numXBlocks, numYBlocks)));
    space = std::make_unique<TerrainSpace>(0.5f * s, 0.5f * s, 0.5f * s, 0.5f * s);
    for (std::size_t i = 0; i < static_cast<std::size_t>(numXBlocks) * numYBlocks; ++i)
        space->Insert(blocks[i]);
}

void TerrainBase::ReleaseBlockGrass()
{
    for (std::size_t i = 0; blocks && i < static_cast<std::size_t>(numXBlocks) * numYBlocks; ++i)
        blocks[i].Unload();
}

// The space survives with its plugs and tiles. Each block leaves the space and the loaded set
// before the array is freed, as both keep raw pointers that later calls follow.
void TerrainBase::DestroyTerrainBlocks()
{
    ReleaseBlockGrass();
    for (std::size_t i = 0; blocks && i < static_cast<std::size_t>(numXBlocks) * numYBlocks; ++i)
    {
        if (space)
            space->Remove(blocks[i]);
        loadedObjects.erase(&blocks[i]);
    }
    blocks.reset();
    DestroyMapGeometry();
}

void TerrainBase::Unload()
{
    // The blocks give their grass buffers back while the terrain can take them.
    ReleaseBlockGrass();
    if (space)
    {
        std::vector<TerrainObject*> objects;
        space->GetAll(objects);
        for (TerrainObject* object : objects)
        {
            if (object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()))
            {
                space->Remove(*object);
                delete object;
            }
            else
            {
                // Tiles belong to their actors; they leave the space here.
                space->Remove(*object);
            }
        }
    }
    loadedObjects.clear();
    blocks.reset();
    space.reset();
    numXBlocks = numYBlocks = numXSamples = numYSamples = 0;
}

void TerrainBase::PreDeviceReset()
{
    std::vector<TerrainObject*> objects;
    GetAllObjects(objects);
    for (TerrainObject* object : objects)
        object->PreDeviceReset();
}

void TerrainBase::PostDeviceReset()
{
    std::vector<TerrainObject*> objects;
    GetAllObjects(objects);
    for (TerrainObject* object : objects)
        object->PostDeviceReset();
}

ABBox TerrainBase::GetBoundingBox() const
{
    // Centre and half extent are the same number, so 20 samples give 9.5 and a span of 0 to 19.
    // The zero test keeps the unsigned subtraction from wrapping.
    const float hx = 0.5f * static_cast<float>(numXSamples > 0 ? numXSamples - 1 : 0);
    const float hz = 0.5f * static_cast<float>(numYSamples > 0 ? numYSamples - 1 : 0);
    float centreY = kNoSpaceHalfHeight, halfY = kNoSpaceHalfHeight;
    if (space)
    {
        centreY = space->GetRoot().centre.y;
        halfY = space->GetRoot().halfExtents.y;
    }
    return ABBox(Vec3(hx, centreY, hz), Vec3(hx, halfY, hz));
}

void TerrainBase::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface surface) const
{
    hit.distance = kNoHitDistance;
    hit.surface = PhysicsSurface::None;
    if (!space)
        return;
    float best = kNoHitDistance;
    space->Pick(
        ray,
        [&](TerrainObject& object, const Ray& r) {
            // Each object gets a fresh Intersection, because a block resets the one it is given
            // and would wipe out a nearer hit.
            Intersection own;
            object.GetIntersection(r, own, surface);
            if (own.distance < hit.distance)
                hit = own;
            return own.distance;
        },
        best);
}

void TerrainBase::GetObjectsInBox(std::vector<TerrainObject*>& out, const ABBox& box) const
{
    if (!space)
        return;
    // Entries the caller already had in the list are kept without a test; only those appended
    // after this point are filtered.
    const std::size_t start = out.size();
    space->GetInBox(out, box, false);
    // The space files objects by their reach; a box query sees their own box.
    out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                             [&box](const TerrainObject* object) { return !object->GetBoundingBox().Intersects(box); }),
              out.end());
}

void TerrainBase::GetAllObjects(std::vector<TerrainObject*>& out) const
{
    if (space)
        space->GetAll(out);
}

void TerrainBase::GetObjectsInFrustum(std::vector<TerrainObject*>& out, const Frustum* frustums, unsigned count,
                                      std::vector<bool>* inFirst) const
{
    if (space)
        space->GetInFrustums(out, frustums, count, false, false, inFirst);
}

void TerrainBase::AddObjectToSpace(TerrainObject* object)
{
    if (space && object != nullptr)
        space->Insert(*object);
}

void TerrainBase::RemoveObjectFromSpace(TerrainObject* object)
{
    if (space && object != nullptr)
        space->Remove(*object);
}

void TerrainBase::UpdateObjectInSpace(TerrainObject* object)
{
    if (space && object != nullptr)
        space->Update(*object);
}

void TerrainBase::AddLoadedObject(TerrainObject* object)
{
    if (object != nullptr)
        loadedObjects.insert(object);
}

void TerrainBase::UnloadOldObjects()
{
    const uint32_t frame = GetTerrainFrameCount();
    for (auto it = loadedObjects.begin(); it != loadedObjects.end();)
    {
        // Unsigned subtraction survives a wrap of the frame counter: last used 0xFFFFFFFE, now 3,
        // gives 5. An object used at frame 5 stays at frame 15 and is unloaded at 16.
        if (frame - (*it)->GetLastFrameUsed() > kUnusedFrames)
        {
            (*it)->Unload();
            it = loadedObjects.erase(it);
        }
        else
            ++it;
    }
}

void TerrainBase::UpdateObjects(const Frustum* frustums, unsigned count, int elapsedMs)
{
    std::vector<TerrainObject*> objects;
    GetObjectsInFrustum(objects, frustums, count, nullptr);
    for (TerrainObject* object : objects)
        object->Update(this, elapsedMs);
}

// The tile stays allocated until DestroyTile; Unload only takes it out of the space. Its
// coordinates and mesh are set before AddTile checks for overlap.
TerrainTile* TerrainBase::CreateTile(const Coords& coords, const GraphicsMesh* mesh)
{
    auto* tile = new TerrainTile();
    tile->SetTerrain(this);
    tile->SetCoords(coords);
    tile->SetMesh(mesh);
    AddTile(tile);
    return tile;
}

void TerrainBase::AddTile(TerrainTile* tile)
{
    if (tile == nullptr)
        return;
    const bool overlapping = IsTileOverlapping(tile);
    tile->SetAttached(!overlapping);
    AddObjectToSpace(tile);
    if (!overlapping)
        AddTileDirtyRects(tile);
    tile->UpdateLayers();
}

void TerrainBase::RemoveTile(TerrainTile* tile)
{
    if (tile == nullptr)
        return;
    // Runs while the tile is still attached and at its old place, so the ground it covered is
    // marked. MoveTile therefore removes first and changes the coordinates afterwards.
    if (tile->IsAttached())
        AddTileDirtyRects(tile);
    RemoveObjectFromSpace(tile);
    tile->SetAttached(false);
}

void TerrainBase::DestroyTile(TerrainTile* tile)
{
    if (tile == nullptr)
        return;
    RemoveTile(tile);
    delete tile;
}

void TerrainBase::MoveTile(TerrainTile* tile, const Coords& coords)
{
    if (tile == nullptr)
        return;
    RemoveTile(tile);
    tile->SetCoords(coords);
    AddTile(tile);
}

int TerrainBase::AccumulateCollisions(const std::vector<TerrainObject*>& objects, const OBBox& box,
                                      CollisionContact* contacts, int maximum, PhysicsSurface surface) const
{
    int count = 0;
    for (TerrainObject* object : objects)
    {
        if (count >= maximum)
            break;
        // Each object writes behind the contacts found so far: with room for 8 and 3 found, the
        // next starts at contacts + 3 and may add 5.
        count += object->FindCollisions(this, box, contacts + count, maximum - count, surface);
    }
    return count;
}

int TerrainBase::FindCollisions(const Entity* entity, CollisionContact* contacts, int maximum, const Region* inRegion,
                                PhysicsSurface surface) const
{
    if (entity == nullptr || contacts == nullptr || maximum <= 0 || !space)
        return 0;
    Vec3 offset;
    if (const Region* own = entity->GetRegion(); own != nullptr && inRegion != nullptr)
    {
        // Shifts the entity from its own region's coordinates into those of inRegion: origins at x
        // 160 and 100 give +60. If either region is null, nothing is shifted.
        const IntVec3 a = own->GetOffsetFromWorld(), b = inRegion->GetOffsetFromWorld();
        offset = Vec3(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y), static_cast<float>(a.z - b.z));
    }
    ABBox bounds = entity->GetRegionBoundingBox(false);
    bounds.centre = bounds.centre + offset;
    OBBox proxy;
    if (!entity->GetCollisionProxy(proxy))
        return 0;
    proxy.placement.origin = proxy.placement.origin + offset;
    std::vector<TerrainObject*> objects;
    GetObjectsInBox(objects, bounds);
    return AccumulateCollisions(objects, proxy, contacts, maximum, surface);
}

int TerrainBase::FindCollisions(const OBBox& box, CollisionContact* contacts, int maximum, PhysicsSurface surface) const
{
    if (contacts == nullptr || maximum <= 0 || !space)
        return 0;
    std::vector<TerrainObject*> objects;
    GetObjectsInBox(objects, ABBox::FromOBBox(box));
    return AccumulateCollisions(objects, box, contacts, maximum, surface);
}

void TerrainBase::FindCollisions(std::vector<CollisionBox>& boxes, const ABBox& box, PhysicsSurface surface) const
{
    std::vector<TerrainObject*> objects;
    GetObjectsInBox(objects, box);
    for (TerrainObject* object : objects)
        object->FindCollisions(this, boxes, surface);
}

// Solves for the barycentric weights u of p2 and v of p1. With a = (0, 0), b = (1, 0), c = (0, 1)
// and p = (0.25, 0.5), u is 0.5 and v is 0.25; their sum 0.75 means inside. A mirrored projection
// leaves the weights unchanged.
bool TerrainBase::IsPointInFace(const IntersectionFace& face, const Vec3& point) const
{
    // Project onto the two axes other than the normal's largest.
    const auto project = [&](const Vec3& v) {
        switch (face.plane.normal.GetLargestAxis())
        {
        case 0:
            return Vec2(v.z, v.y);
        case 1:
            return Vec2(v.z, v.x);
        default:
            return Vec2(v.x, v.y);
        }
    };
    const Vec2 a = project(face.p0), b = project(face.p1), c = project(face.p2), p = project(point);
    const Vec2 v0 = c - a, v1 = b - a, v2 = p - a;
    const float d00 = v0.Dot(v0), d01 = v0.Dot(v1), d02 = v0.Dot(v2), d11 = v1.Dot(v1), d12 = v1.Dot(v2);
    // Zero for a triangle without area, which would divide by zero below.
    const float denominator = d00 * d11 - d01 * d01;
    if (denominator == 0.0f)
        return false;
    const float inverse = 1.0f / denominator;
    const float u = (d11 * d02 - d01 * d12) * inverse;
    const float v = (d00 * d12 - d01 * d02) * inverse;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}

float TerrainBase::GetFaceIntersection(const IntersectionFace& face, const Ray& ray) const
{
    const float d = face.plane.GetIntersection(ray);
    if (!(d < kNoHitDistance))
        return kNoHitDistance;
    if (!IsPointInFace(face, ray.origin + ray.direction * d))
        return kNoHitDistance;
    // This product points opposite to (p1 - p0) x (p2 - p0), so zero or more means the ray runs
    // against that normal or along the face.
    const Vec3 n = (face.p1 - face.p0).Cross(face.p1 - face.p2);
    return n.Dot(ray.direction) >= 0.0f ? d : kNoHitDistance;
}

void TerrainBase::RecordGrassDisplacement(float x, float z, float radius, float strength)
{
    // Dropping the oldest entry first keeps the list in call order and within kMaxKept.
    if (grassDisplacements.size() >= kMaxKept)
        grassDisplacements.erase(grassDisplacements.begin());
    grassDisplacements.push_back({x, z, radius, strength});
}

void TerrainBase::RecordGrassWind(const PhysicsGrassWind& wind)
{
    if (grassWinds.size() >= kMaxKept)
        grassWinds.erase(grassWinds.begin());
    grassWinds.push_back(wind);
}

} // namespace GAME
