/*
 * Keeps one rectangle of the terrain: its box, the ground layers found in it and the grass on top.
 * PrepareGrass builds the grass on demand, one entry per layer in the order of the layer list,
 * using buffers lent by the terrain; a change of layers or quality discards it. Wind and
 * displacement change velocities on a small lattice, and Update springs the lattice back and
 * copies its offsets into the animation buffers. Ray and collision queries work out a cell range
 * and leave the triangle tests to the terrain.
 */
#include "Engine/Terrain/TerrainBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainType.h"

namespace GAME {

GAME_REGISTER_CLASS(TerrainBlock, TerrainObject)

namespace {

// Pull back to rest: each second of step time takes 50 times the offset from the velocity.
constexpr float kSpring = 50.0f;
// Applied once per Update call and not scaled by time, so more frames per second damp more
// strongly.
constexpr float kDamping = 0.95f;
// Longest time in seconds that one step may cover. After a long frame the spring would otherwise
// overshoot and swing ever wider.
constexpr float kLongestStep = 0.05f;
// Limits each component, not the length: (3, 1) becomes (2, 1), which also turns the direction a
// little.
constexpr float kMaxVelocity = 2.0f;
constexpr uint32_t kLatticePoints = TerrainBlock::kLattice * TerrainBlock::kLattice;

// Truncation toward zero of a value first clamped into [lo, hi] (NaN gives lo):
// a cast of an out-of-range float is undefined.
int TruncInto(float value, int lo, int hi)
{
    if (!(value >= static_cast<float>(lo)))
        return lo;
    if (!(value <= static_cast<float>(hi)))
        return hi;
    return static_cast<int>(std::trunc(value));
}

// The hash key of a position: the truncated value, taken modulo 2^32.
uint32_t Key(float value)
{
    // The clamp keeps the value inside the int64 range, where the cast is defined. Going through a
    // signed type lets negatives wrap: -5.7 becomes -5 and then 0xFFFFFFFB.
    return static_cast<uint32_t>(static_cast<int64_t>(
        std::trunc(std::clamp(value, -9.0e18f, 9.0e18f))));
}

Vec2 ClampVelocity(const Vec2& v)
{
    return Vec2(std::clamp(v.x, -kMaxVelocity, kMaxVelocity), std::clamp(v.y, -kMaxVelocity, kMaxVelocity));
}

} // namespace

// Mixes the bits with shifts and additions that wrap modulo 2^32. It holds no state, so the same
// position gives the same blade each time the grass is rebuilt.
uint32_t GrassHash(uint32_t k)
{
    k += ~(k << 15);
    k ^= k >> 10;
    k += k << 3;
    k ^= k >> 6;
    k += ~(k << 11);
    k ^= k >> 16;
    return k;
}

TerrainBlock::~TerrainBlock()
{
    // The terrain gives the buffers back through Unload before its blocks go;
    // here only what the block itself holds is freed.
}

// Hands back a pair for each layer, also for layers that never got buffers, so
// DestroyGrassGeometry has to accept null pointers. Empty lattice vectors make Update,
// DisplaceGrass and CreateGrassWind return early until PrepareGrass builds the grass again.
void TerrainBlock::ReleaseGrass()
{
    for (GrassLayer& grass : grassLayers)
        if (terrain != nullptr)
            terrain->DestroyGrassGeometry(grass.geometry);
    grassLayers.clear();
    offsets.clear();
    offsets.shrink_to_fit();
    velocities.clear();
    velocities.shrink_to_fit();
    windTable.clear();
    windTable.shrink_to_fit();
    grassDirty = true;
}

// Cheap to call repeatedly: it works only when the grass is dirty or the terrain's quality setting
// differs from the one the blades were built with.
void TerrainBlock::PrepareGrass()
{
    if (terrain == nullptr)
        return;
    if (!grassDirty && terrain->LowQuality() != lowQualityGrass)
        ReleaseGrass();
    if (!grassDirty)
        return;
    grassLayers.assign(layers.size(), GrassLayer());
    BuildGrass();
}

void TerrainBlock::BuildGrass()
{
    grassDirty = false;
    lowQualityGrass = terrain->LowQuality();
    // Enters the block in the loaded set, from which UnloadOldObjects later releases the grass if
    // the block goes unused.
    terrain->AddLoadedObject(this);
    bool any = false;
    for (std::size_t i = 0; i < grassLayers.size(); ++i)
    {
        const TerrainType* type = terrain->GetLayerTerrainType(layers[i]);
        // A skipped layer keeps its empty entry, because grassLayers and layers are matched by
        // index.
        if (type == nullptr || type->GetBladeTexture() == nullptr ||
            (lowQualityGrass && type->GetBladeHeight() < kLowQualityBladeHeight))
            continue;
        GrassLayer& grass = grassLayers[i];
        grass.count = 0;
        grass.geometry = terrain->CreateGrassGeometry();
        grass.gridIndex.assign(4 * kMaxBlades, 0);
        any = any || (grass.geometry.blades != nullptr && grass.geometry.animation != nullptr);
    }
    if (any)
        for (std::size_t i = 0; i < grassLayers.size(); ++i)
            if (grassLayers[i].geometry.blades != nullptr && grassLayers[i].geometry.animation != nullptr)
                GenerateBlades(grassLayers[i], static_cast<unsigned>(i));
    offsets.assign(kLatticePoints, Vec2());
    velocities.assign(kLatticePoints, Vec2());
    windTable.assign(kLatticePoints, 0);
}

// Walks the lattice positions of the block and places at most one upright quad on each. The count
// is zeroed first, so a failed lock or a type without variations leaves a layer that draws and
// animates nothing.
void TerrainBlock::GenerateBlades(GrassLayer& grass, unsigned index)
{
    const unsigned layer = layers[index];
    const TerrainType* type = terrain->GetLayerTerrainType(layer);
    const uint32_t variations = type->GetNumBladeVariations();
    const uint32_t spacing = type->GetBladeSpacing();
    const float bladeWidth = type->GetBladeWidth();
    const float bladeHeight = lowQualityGrass ? 0.5f * type->GetBladeHeight() : type->GetBladeHeight();
    const float minOpacity = static_cast<float>(type->GetMinimumBladeOpacity());
    grass.count = 0;
    // No variation means no blade can be chosen.
    if (variations == 0)
        return;
    auto* out = static_cast<uint8_t*>(grass.geometry.blades->Lock(0, 0, 0));
    if (out == nullptr)
        return;
    const float originX = static_cast<float>(TerrainBase::kBlockCells * blockX);
    const float originZ = static_cast<float>(TerrainBase::kBlockCells * blockZ);
    const float lastX = originX + static_cast<float>(width) - 1.0f;
    const float lastZ = originZ + static_cast<float>(depth) - 1.0f;
    for (float z = originZ; z <= lastZ; z += kLatticeStep)
        for (float x = originX; x <= lastX; x += kLatticeStep)
        {
            // The vertex buffer and gridIndex are filled for kMaxBlades at most; positions after
            // that are passed over.
            if (grass.count >= kMaxBlades)
                continue;
            float o = static_cast<float>(terrain->GetLayerOpacityInterpolated(layer, x - 0.5f, z - 0.5f));
            // Each layer above lets through only its uncovered share: opacity 200 under a layer of
            // 51 becomes (255 - 51) * 200 / 255 = 160.
            for (std::size_t above = index + 1; above < layers.size(); ++above)
                o = static_cast<float>(255 - terrain->GetLayerOpacityInterpolated(layers[above], x - 0.5f, z - 0.5f)) *
                    o / 255.0f;
            if (!(minOpacity <= o))
                continue;
            // Thins the blades by position: with 4 variations and a spacing of 12, the remainder
            // runs from 0 to 15 and only 0 to 3 get a blade, about one in four.
            if (GrassHash(Key(x * 12343.0f + z * 7873.0f)) % (variations + spacing) >= variations)
                continue;
            const uint32_t variation = GrassHash(Key(x * 13.0f + z * 11323.0f)) % variations;
            // The texture holds the variations side by side, so variation 2 of 4 covers u from 0.5
            // to 0.75.
            const float u0 = static_cast<float>(variation) / static_cast<float>(variations);
            const float u1 = u0 + 1.0f / static_cast<float>(variations);
            const float y = terrain->GetHeightInterpolated(x, z);
            const Vec3 n = terrain->GetNormalInterpolated(x, z);
            const int gx = TruncInto((x - originX) * kLatticeInverse, 0, kLattice - 1);
            const int gz = TruncInto((z - originZ) * kLatticeInverse, 0, kLattice - 1);
            // All four corners follow the same lattice point, so the blade is shifted as a whole.
            for (int v = 0; v < 4; ++v)
                grass.gridIndex[4 * grass.count + static_cast<uint32_t>(v)] = gz * kLattice + gx;
            const float angle = static_cast<float>(GrassHash(Key(x * 3219.0f + z * 23113.0f))) * 0.017453292f;
            const float c = std::cos(angle), s = std::sin(angle);
            // Blades shrink with the visible opacity: at 160 they have about 63 percent of their
            // size. The quad reaches w to both sides, so it is 2 * w wide.
            const float w = bladeWidth * o / 255.0f, h = bladeHeight * o / 255.0f;
            const float corners[4][5] = {{x - c * w, y + h, z - s * w, u0, 0.0f},
                                         {x + c * w, y + h, z + s * w, u1, 0.0f},
                                         {x + c * w, y, z + s * w, u1, 1.0f},
                                         {x - c * w, y, z - s * w, u0, 1.0f}};
            for (const auto& corner : corners)
            {
                const float vertex[8] = {corner[0], corner[1], corner[2], n.x, n.y, n.z, corner[3], corner[4]};
                std::memcpy(out, vertex, sizeof(vertex));
                out += sizeof(vertex);
            }
            ++grass.count;
        }
    grass.geometry.blades->Unlock();
    if (void* sway = grass.geometry.animation->Lock(0, 0, 0))
    {
        // Starts the blades at rest, since Update writes nothing until the block has been
        // disturbed.
        std::memset(sway, 0, static_cast<std::size_t>(4) * grass.count * kBladeAnimationBytes);
        grass.geometry.animation->Unlock();
    }
}

const TerrainBlock::GrassLayer* TerrainBlock::FindGrassLayer(unsigned layer) const
{
    // Both sizes are checked because grassLayers is empty until PrepareGrass has run. The returned
    // pointer holds only until the grass is released or rebuilt.
    for (std::size_t i = 0; i < layers.size() && i < grassLayers.size(); ++i)
        if (layers[i] == layer)
            return &grassLayers[i];
    return nullptr;
}

// Copies the current offsets to the blades first and steps the lattice afterwards, so a push shows
// up in the buffers one call later. An undisturbed block returns at once.
void TerrainBlock::Update(TerrainBase* owner, int elapsedMs)
{
    if (offsets.empty() || minX == kEmptyRange || owner == nullptr)
        return;
    bool any = false;
    for (std::size_t i = 0; i < grassLayers.size(); ++i)
    {
        GrassLayer& grass = grassLayers[i];
        if (grass.geometry.animation == nullptr)
            continue;
        any = true;
        const TerrainType* type = owner->GetLayerTerrainType(layers[i]);
        const float bladeHeight = type != nullptr ? type->GetBladeHeight() : 0.0f;
        auto* out = static_cast<float*>(grass.geometry.animation->Lock(0, 0, 0));
        if (out == nullptr)
            continue;
        for (uint32_t v = 0; v < 4 * grass.count; ++v)
        {
            const Vec2& offset = offsets[static_cast<std::size_t>(grass.gridIndex[v])];
            out[2 * v] = bladeHeight * offset.x;
            out[2 * v + 1] = bladeHeight * offset.y;
        }
        grass.geometry.animation->Unlock();
    }
    if (!any)
        return;
    const float dt = std::min(static_cast<float>(elapsedMs) * 0.001f, kLongestStep);
    bool held = false;
    for (int gz = minZ; gz <= maxZ; ++gz)
        for (int gx = minX; gx <= maxX; ++gx)
        {
            const std::size_t i = static_cast<std::size_t>(gz * kLattice + gx);
            // The velocity changes first and the offset moves by the new velocity. At 20 ms, an
            // offset of 0.2 at rest gets (0 - 0.2 * 50 * 0.02) * 0.95 = -0.19 and moves to 0.1962.
            velocities[i] = (velocities[i] + offsets[i] * (-kSpring * dt)) * kDamping;
            offsets[i] = offsets[i] + velocities[i] * dt;
            held = true;
        }
    // Reached when the range holds no lattice point, as after a disturbance beyond the far border,
    // where the lower bound ends up above the upper one.
    if (!held)
    {
        minX = minZ = kEmptyRange;
        maxX = maxZ = 0;
    }
}

// Widens the lattice range that Update steps through; points outside it would keep their velocity
// without moving. The + 1 on the upper bounds makes up for truncation: 5.2 becomes 6, while a
// lower bound of 2.7 becomes 2.
void TerrainBlock::GrowRange(float x, float z, float radius)
{
    const float lx = x - static_cast<float>(TerrainBase::kBlockCells * blockX);
    const float lz = z - static_cast<float>(TerrainBase::kBlockCells * blockZ);
    // Lattice bounds kept in a small range before truncating.
    const int big = 1 << 20;
    minX = std::min(minX, std::max(0, TruncInto((lx - radius) * kLatticeInverse, -big, big)));
    maxX = std::max(maxX, std::min(kLattice - 1, TruncInto((lx + radius) * kLatticeInverse + 1.0f, -big, big)));
    minZ = std::min(minZ, std::max(0, TruncInto((lz - radius) * kLatticeInverse, -big, big)));
    maxZ = std::max(maxZ, std::min(kLattice - 1, TruncInto((lz + radius) * kLatticeInverse + 1.0f, -big, big)));
}

// Pushes lattice points away from the centre with the same strength anywhere inside the radius:
// for strength 1, a point at (0.3, 0.4) has length 0.5 and gains (0.6, 0.8). Without built grass
// the push is dropped.
void TerrainBlock::DisplaceGrass(float x, float z, float radius, float strength)
{
    if (velocities.empty())
        return;
    const float originX = static_cast<float>(TerrainBase::kBlockCells * blockX);
    const float originZ = static_cast<float>(TerrainBase::kBlockCells * blockZ);
    const int big = 1 << 20;
    const float lx = x - originX, lz = z - originZ;
    const int xLo = std::max(0, TruncInto((lx - radius) * kLatticeInverse, -big, big));
    const int xHi = std::min(kLattice - 1, TruncInto((lx + radius) * kLatticeInverse + 1.0f, -big, big));
    const int zLo = std::max(0, TruncInto((lz - radius) * kLatticeInverse, -big, big));
    const int zHi = std::min(kLattice - 1, TruncInto((lz + radius) * kLatticeInverse + 1.0f, -big, big));
    GrowRange(x, z, radius);
    for (int gz = zLo; gz <= zHi; ++gz)
        for (int gx = xLo; gx <= xHi; ++gx)
        {
            const Vec2 d(originX + kLatticeStep * static_cast<float>(gx) - x,
                         originZ + kLatticeStep * static_cast<float>(gz) - z);
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // A point under the centre has no direction to be pushed in.
            if (!(length < radius) || length == 0.0f)
                continue;
            Vec2& velocity = velocities[static_cast<std::size_t>(gz * kLattice + gx)];
            velocity = ClampVelocity(velocity + d * (strength / length));
        }
}

// Pushes only points on the downwind side of the centre, all in the wind's direction. The force
// grows with the squared distance: at 5 of a radius of 10, strength 2 gives 0.25 * 2 = 0.5. A zero
// radius never reaches the division, since the one point it could admit fails the direction test.
void TerrainBlock::CreateGrassWind(const PhysicsGrassWind& wind)
{
    if (windTable.empty() || velocities.empty())
        return;
    GrowRange(wind.centreX, wind.centreZ, wind.radius);
    const float originX = static_cast<float>(TerrainBase::kBlockCells * blockX);
    const float originZ = static_cast<float>(TerrainBase::kBlockCells * blockZ);
    const Vec2 direction(wind.directionX, wind.directionZ);
    const float directionLength = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (!(directionLength > 0.0001f))
        return;
    for (int gz = 0; gz < kLattice; ++gz)
        for (int gx = 0; gx < kLattice; ++gx)
        {
            const Vec2 d(originX + kLatticeStep * static_cast<float>(gx) - wind.centreX,
                         originZ + kLatticeStep * static_cast<float>(gz) - wind.centreZ);
            const float a = std::sqrt(d.x * d.x + d.y * d.y);
            if (!(a <= wind.radius) || !(d.x * direction.x + d.y * direction.y > 0.0f))
                continue;
            const float ratio = a / wind.radius;
            const float f = ratio * ratio * wind.strength;
            Vec2& velocity = velocities[static_cast<std::size_t>(gz * kLattice + gx)];
            velocity = ClampVelocity(velocity + direction * (f / directionLength));
        }
}

// Velocities and offsets already given stay, and settle through the spring in Update.
void TerrainBlock::RemoveGrassWind()
{
    std::fill(windTable.begin(), windTable.end(), 0u);
}

void TerrainBlock::Setup(TerrainBase* owner, uint32_t x, uint32_t z, uint32_t widthInSamples, uint32_t depthInSamples)
{
    terrain = owner;
    blockX = x;
    blockZ = z;
    width = widthInSamples;
    depth = depthInSamples;
    // The box has to come first, because UpdateLayers asks for the layers inside it.
    ComputeBoundingBox();
    UpdateLayers();
}

// Samples every height in the block. Block 1 with 10 samples spans x 9 to 18, so its centre is
// 13.5 and its half extent 4.5; heights from 12 to 20 give centre 16 and half 4.
void TerrainBlock::ComputeBoundingBox()
{
    const uint32_t x0 = TerrainBase::kBlockCells * blockX, z0 = TerrainBase::kBlockCells * blockZ;
    float low = std::numeric_limits<float>::infinity(), high = -std::numeric_limits<float>::infinity();
    for (uint32_t z = z0; z < z0 + depth; ++z)
        for (uint32_t x = x0; x < x0 + width; ++x)
        {
            const float h = terrain->GetHeightInterpolated(static_cast<float>(x), static_cast<float>(z));
            low = std::min(low, h);
            high = std::max(high, h);
        }
    // Without samples the bounds are still infinite, and their sum would be NaN.
    if (width == 0 || depth == 0)
        low = high = 0.0f;
    const float hx = 0.5f * static_cast<float>(width > 0 ? width - 1 : 0);
    const float hz = 0.5f * static_cast<float>(depth > 0 ? depth - 1 : 0);
    box = ABBox(Vec3(static_cast<float>(x0) + hx, 0.5f * (high + low), static_cast<float>(z0) + hz),
                Vec3(hx, 0.5f * (high - low), hz));
}

// Relies on the ascending order of the list to stop at the first larger layer.
bool TerrainBlock::HasLayer(unsigned layer) const
{
    for (unsigned present : layers)
    {
        if (present == layer)
            return true;
        if (present > layer)
            return false;
    }
    return false;
}

void TerrainBlock::UpdateLayers()
{
    layers.clear();
    if (terrain != nullptr)
        terrain->GetLayersInBox(layers, box);
    // The grass entries match the old layer list by index, so they cannot outlive it. The rebuild
    // waits for PrepareGrass.
    ReleaseGrass();
}

// Gives None for a block without layers or a winning layer without a type. On equal weights the
// upper layer stays chosen, as only a larger weight replaces it.
PhysicsSurface TerrainBlock::GetDominantSurface(int cellX, int cellZ) const
{
    if (layers.empty())
        return PhysicsSurface::None;
    // From the top layer down: each layer covers what the one above it left
    // uncovered; the first layer that outweighs what is still left wins.
    float weight = 0.0f, best = 0.0f;
    unsigned chosen = layers.front();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    {
        const float remaining = 1.0f - weight;
        if (best > remaining)
            break;
        weight = static_cast<float>(terrain->GetLayerOpacity(*it, static_cast<unsigned>(cellX),
                                                             static_cast<unsigned>(cellZ))) /
                 255.0f * remaining;
        if (weight > best)
        {
            best = weight;
            chosen = *it;
        }
    }
    const TerrainType* type = terrain->GetLayerTerrainType(chosen);
    return type != nullptr ? type->GetSurface() : PhysicsSurface::None;
}

void TerrainBlock::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface /*surface*/) const
{
    // The terrain only accepts hits nearer than the distance already stored, so it must start at
    // kNoHitDistance.
    hit.distance = kNoHitDistance;
    hit.surface = PhysicsSurface::None;
    if (terrain == nullptr || width < 2 || depth < 2 || !(box.GetIntersection(ray) < kNoHitDistance))
        return;
    const int x0 = static_cast<int>(TerrainBase::kBlockCells * blockX);
    const int z0 = static_cast<int>(TerrainBase::kBlockCells * blockZ);
    int cellX = 0, cellZ = 0;
    // The cell bounds are inclusive: 10 samples have 9 cells, x0 to x0 + 8, hence the - 2. Blocks
    // with fewer than 2 samples a side have no cell and returned above.
    terrain->GetIntersection(ray, x0, z0, x0 + static_cast<int>(width) - 2, z0 + static_cast<int>(depth) - 2, hit,
                             cellX, cellZ);
    if (!(hit.distance < kNoHitDistance))
        return;
    hit.surface = GetDominantSurface(cellX, cellZ);
    hit.point = ray.origin + ray.direction * hit.distance;
}

void TerrainBlock::Unload()
{
    // The grass is what a block releases; it keeps its pre-load state.
    ReleaseGrass();
}

void TerrainBlock::PreLoad(int value, bool inFirst)
{
    TerrainObject::PreLoad(value, inFirst);
    if (terrain == nullptr)
        return;
    // Layers without a terrain type are skipped.
    for (unsigned layer : layers)
        if (TerrainType* type = terrain->GetLayerTerrainType(layer))
            type->PreLoad(inFirst);
}

// Gives the inclusive cells the query touches, clamped to the block. For block 1 with 10 samples,
// cells 9 to 17, a query from 11.6 to 30 gives 11 to 17. A query beside the block yields its
// nearest edge cell, not an empty range. Callers must make sure of 2 samples a side, or the upper
// limit would fall below the lower.
void TerrainBlock::GetCellRange(const ABBox& query, int& xLo, int& zLo, int& xHi, int& zHi) const
{
    const int x0 = static_cast<int>(TerrainBase::kBlockCells * blockX);
    const int z0 = static_cast<int>(TerrainBase::kBlockCells * blockZ);
    const int xLast = x0 + static_cast<int>(width) - 2, zLast = z0 + static_cast<int>(depth) - 2;
    const Vec3 min = query.GetMin(), max = query.GetMax();
    // Truncation of a non-finite or huge bound is undefined; clamp first.
    const auto cell = [](float value, int lo, int hi) {
        if (!(value >= static_cast<float>(lo)))
            return lo;
        if (!(value <= static_cast<float>(hi)))
            return hi;
        return std::clamp(static_cast<int>(std::trunc(value)), lo, hi);
    };
    xLo = cell(min.x, x0, xLast);
    xHi = cell(max.x, x0, xLast);
    zLo = cell(min.z, z0, zLast);
    zHi = cell(max.z, z0, zLast);
}

// Returns the number of contacts written, which the terrain adds up to place the next object's
// contacts.
int TerrainBlock::FindCollisions(const TerrainBase* owner, const OBBox& query, CollisionContact* contacts, int maximum,
                                 PhysicsSurface surface) const
{
    if (owner == nullptr || width < 2 || depth < 2)
        return 0;
    int xLo, zLo, xHi, zHi;
    GetCellRange(ABBox::FromOBBox(query), xLo, zLo, xHi, zHi);
    return owner->FindCollisions(query, xLo, zLo, xHi, zHi, contacts, maximum, surface);
}

void TerrainBlock::FindCollisions(const TerrainBase* owner, std::vector<CollisionBox>& boxes,
                                  PhysicsSurface surface) const
{
    if (owner == nullptr || width < 2 || depth < 2)
        return;
    for (CollisionBox& collisionBox : boxes)
    {
        // Needed because GetCellRange would still name an edge cell for a box that lies off the
        // block. The terrain receives each CollisionBox by reference and may update it.
        if (!collisionBox.bounds.Intersects(box))
            continue;
        int xLo, zLo, xHi, zHi;
        GetCellRange(collisionBox.bounds, xLo, zLo, xHi, zHi);
        owner->FindCollisions(collisionBox, xLo, zLo, xHi, zHi, surface);
    }
}

} // namespace GAME
