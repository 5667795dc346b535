#include "Engine/Terrain/Terrain.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/ImpassableData.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainCells.h"
#include "Engine/Terrain/TerrainTile.h"

namespace GAME {

Terrain::~Terrain()
{
    Unload();
}

bool Terrain::New(uint32_t x, uint32_t y)
{
    if (x < 2 || y < 2 || !TerrainCells::IsPowerOfTwoOrZero(x - 1) || !TerrainCells::IsPowerOfTwoOrZero(y - 1) ||
        x > 4097 || y > 4097)
        return false;
    Unload();
    heights.assign(static_cast<std::size_t>(x) * y, 0.0f);
    SetSampleCounts(x, y);
    InitializeBlocks(false);
    return true;
}

void Terrain::Unload()
{
    heights.clear();
    TerrainBase::Unload();
}

bool Terrain::Load(BinaryReader& /*reader*/, int /*levelVersion*/)
{
    return false;
}

void Terrain::SetHeight(uint32_t x, uint32_t z, float height)
{
    if (x >= GetNumXSamples() || z >= GetNumYSamples())
        return;
    heights[static_cast<std::size_t>(z) * GetNumXSamples() + x] = height;
    // The blocks sharing the sample re-fit their boxes.
    for (uint32_t bz = 0; bz < NumYBlocks(); ++bz)
        for (uint32_t bx = 0; bx < NumXBlocks(); ++bx)
        {
            const uint32_t x0 = kBlockCells * bx, z0 = kBlockCells * bz;
            if (x < x0 || x > x0 + kBlockCells || z < z0 || z > z0 + kBlockCells)
                continue;
            TerrainBlock* block = GetBlock(bx, bz);
            block->ComputeBoundingBox();
            UpdateObjectInSpace(block);
        }
}

float Terrain::Height(int x, int z) const
{
    const int nx = static_cast<int>(GetNumXSamples()), nz = static_cast<int>(GetNumYSamples());
    if (nx == 0 || nz == 0 || heights.empty())
        return 0.0f;
    return heights[static_cast<std::size_t>(std::clamp(z, 0, nz - 1)) * static_cast<std::size_t>(nx) +
                   static_cast<std::size_t>(std::clamp(x, 0, nx - 1))];
}

float Terrain::GetHeight(unsigned x, unsigned z) const
{
    return Height(static_cast<int>(std::min(x, 0x7fffffffu)), static_cast<int>(std::min(z, 0x7fffffffu)));
}

float Terrain::GetHeightInterpolated(float x, float z) const
{
    const uint32_t nx = GetNumXSamples(), nz = GetNumYSamples();
    if (nx == 0 || nz == 0 || heights.empty())
        return 0.0f;
    x = TerrainCells::ClampCoordinate(x, nx);
    z = TerrainCells::ClampCoordinate(z, nz);
    const int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    const int x1 = static_cast<uint32_t>(x0 + 1) >= nx ? x0 : x0 + 1;
    const int z1 = static_cast<uint32_t>(z0 + 1) >= nz ? z0 : z0 + 1;
    const float fx = x - static_cast<float>(x0), fz = z - static_cast<float>(z0);
    const float a = Height(x0, z0) + fx * (Height(x1, z0) - Height(x0, z0));
    const float b = Height(x0, z1) + fx * (Height(x1, z1) - Height(x0, z1));
    return a + (b - a) * fz;
}

Vec3 Terrain::GetFastNormal(unsigned ux, unsigned uz) const
{
    const int nx = static_cast<int>(GetNumXSamples()), nz = static_cast<int>(GetNumYSamples());
    if (nx < 2 || nz < 2)
        return Vec3(0.0f, 1.0f, 0.0f);
    const int x = static_cast<int>(std::min<unsigned>(ux, static_cast<unsigned>(nx - 1)));
    const int z = static_cast<int>(std::min<unsigned>(uz, static_cast<unsigned>(nz - 1)));
    const int left = x == 0 ? x + 1 : x - 1, right = x == nx - 1 ? x - 1 : x + 1;
    const int up = z == 0 ? z + 1 : z - 1, down = z == nz - 1 ? z - 1 : z + 1;
    return Vec3(Height(left, z) - Height(right, z), 2.0f, Height(x, up) - Height(x, down)).Unit();
}

Vec3 Terrain::GetNormalInterpolated(float x, float z) const
{
    return GetFastNormal(static_cast<unsigned>(TerrainCells::ClampCoordinate(x, GetNumXSamples()) + 0.5f),
                         static_cast<unsigned>(TerrainCells::ClampCoordinate(z, GetNumYSamples()) + 0.5f));
}

bool Terrain::ClampCells(int& x0, int& z0, int& x1, int& z1) const
{
    return !heights.empty() && TerrainCells::ClampRange(x0, z0, x1, z1, GetNumXSamples(), GetNumYSamples());
}

void Terrain::GetIntersection(const Ray& ray, int x0, int z0, int x1, int z1, Intersection& hit, int& cellX,
                              int& cellZ) const
{
    if (ClampCells(x0, z0, x1, z1))
        TerrainCells::Intersect(*this, *this, ray, x0, z0, x1, z1, hit, cellX, cellZ);
}

void Terrain::FindCollisions(CollisionBox& box, int x0, int z0, int x1, int z1, PhysicsSurface /*surface*/) const
{
    if (ClampCells(x0, z0, x1, z1))
        TerrainCells::Collide(*this, box, x0, z0, x1, z1);
}

int Terrain::FindCollisions(const OBBox& box, int x0, int z0, int x1, int z1, CollisionContact* contacts, int maximum,
                            PhysicsSurface /*surface*/) const
{
    if (contacts == nullptr || maximum <= 0 || !ClampCells(x0, z0, x1, z1))
        return 0;
    return TerrainCells::Collide(*this, box, x0, z0, x1, z1, contacts, maximum);
}

void Terrain::Update(const Frustum* frustums, unsigned count, int elapsedMs)
{
    UnloadOldObjects();
    UpdateObjects(frustums, count, elapsedMs);
}

void Terrain::DisplaceGrass(float x, float z, float radius, float strength)
{
    RecordGrassDisplacement(x, z, radius, strength);
}

void Terrain::CreateGrassWind(const PhysicsGrassWind& wind)
{
    RecordGrassWind(wind);
}

bool Terrain::IsTileOverlapping(TerrainTile* tile) const
{
    // The editable terrain's own rule (contour within 1 unit) comes with it.
    return tile == nullptr;
}

void Terrain::Save(BinaryWriter& /*writer*/) const {}

void Terrain::SaveRunTimeFormat(BinaryWriter& writer) const
{
    writer.WriteUInt32(1); // version
    writer.WriteUInt32(0); // layers
    writer.WriteUInt32(GetNumXSamples());
    writer.WriteUInt32(GetNumYSamples());
    for (int i = 0; i < 4; ++i)
        writer.WriteUInt32(0);
    {
        // One value a height and a byte a cell: written through a cursor.
        BinaryWriteCursor cursor(writer);
        for (float height : heights)
            cursor.WriteFloat(height);
        for (std::size_t i = 0; i < heights.size(); ++i)
            cursor.WriteUInt8(1); // visible, no layers
    }
    writer.WriteUInt32(0); // plugs
}

void Terrain::SetImpassableData(ImpassableData* data)
{
    if (data != nullptr && data->HasBeenLoadedOrPrimed())
        impassable = data->GetImpassableBuffer();
}

} // namespace GAME
