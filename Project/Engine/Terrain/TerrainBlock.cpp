#include "Engine/Terrain/TerrainBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainType.h"

namespace GAME {

GAME_REGISTER_CLASS(TerrainBlock, TerrainObject)

void TerrainBlock::Setup(TerrainBase* owner, uint32_t x, uint32_t z, uint32_t widthInSamples, uint32_t depthInSamples)
{
    terrain = owner;
    blockX = x;
    blockZ = z;
    width = widthInSamples;
    depth = depthInSamples;
    ComputeBoundingBox();
    UpdateLayers();
}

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
    if (width == 0 || depth == 0)
        low = high = 0.0f;
    const float hx = 0.5f * static_cast<float>(width > 0 ? width - 1 : 0);
    const float hz = 0.5f * static_cast<float>(depth > 0 ? depth - 1 : 0);
    box = ABBox(Vec3(static_cast<float>(x0) + hx, 0.5f * (high + low), static_cast<float>(z0) + hz),
                Vec3(hx, 0.5f * (high - low), hz));
}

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
}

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
    hit.distance = kNoHitDistance;
    hit.surface = PhysicsSurface::None;
    if (terrain == nullptr || width < 2 || depth < 2 || !(box.GetIntersection(ray) < kNoHitDistance))
        return;
    const int x0 = static_cast<int>(TerrainBase::kBlockCells * blockX);
    const int z0 = static_cast<int>(TerrainBase::kBlockCells * blockZ);
    int cellX = 0, cellZ = 0;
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
}

void TerrainBlock::PreLoad(int value, bool inFirst)
{
    TerrainObject::PreLoad(value, inFirst);
    if (terrain == nullptr)
        return;
    for (unsigned layer : layers)
        if (TerrainType* type = terrain->GetLayerTerrainType(layer))
            type->PreLoad(inFirst);
}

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
        if (!collisionBox.bounds.Intersects(box))
            continue;
        int xLo, zLo, xHi, zHi;
        GetCellRange(collisionBox.bounds, xLo, zLo, xHi, zHi);
        owner->FindCollisions(collisionBox, xLo, zLo, xHi, zHi, surface);
    }
}

} // namespace GAME
